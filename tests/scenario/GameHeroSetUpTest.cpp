// The hero set-up and the death in the "Game" scene, headless, frame by
// frame over a temporary store: the first run's intro and tutorial, the
// selected hero swapped in with the real hero templates (and back), the
// stored hero read at the start, and a police killing blow that fades to
// black, types the message and brings the hero back at the police point,
// paying.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameHeroSetUp.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/templates/heroes/Hero.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/input/panels/Controls.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/log/InGameLogManager.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Character::PlayerDieManager;
using Game::Character::PlayerManager;

namespace {

// Steps the headless scene through the hero's changes of state and reads the outcome back from the
// live managers, the store and the log. The first-run and stored-hero tests write their setting
// before LoadGameScene, because the scene starts from it. PlayerManager is the hub: it names the
// current hero, its ragdoll and its stat displays, and the camera and the HUD are checked against
// it. The static helpers fetch the store and the managers again at each call, so they follow an
// engine restart or a hero swap, where a kept pointer would not.
class GameHeroSetUpTest : public test::GameSceneTest {
protected:
    static StoredSettings& Settings() { return StoredSettings::Current(); }
    static PlayerManager& Players() { return PlayerManager::Instance(); }
    // Passing false leaves out inactive objects, so a hero that was swapped out but kept is not
    // counted and a size of 1 means one hero in play.
    static std::vector<Player*> ActiveHeroes() { return FindObjectsOfType<Player>(false); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
};

TEST_F(GameHeroSetUpTest, TheFirstRunPlaysTheIntroAndEndsAtTheFirstRunPointWithTheTutorial) {
    // Zero stands for an intro not yet played. It has to be stored before the load, and the end of
    // the intro turns it into 1, which is checked below.
    Settings().SetInt("CutScene", 0);
    LoadGameScene(30);
    GameObject* intro = GameObject::Find(content::kIntroObject);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(Players().cutSceneRunning);
    Player* hero = Players().Player.get();
    ASSERT_NE(hero, nullptr);
    StepSeconds(1.0);
    EXPECT_FALSE(hero->gameObject().activeSelf()) << "hidden a second into the intro";
    // 1.0 + 4.2 s puts the intro at least 5.2 s in, late enough for the skip button and short of
    // the 8 s end. The 3.0 s that follow make at least 8.2 s, just past it.
    StepSeconds(4.2);
    EXPECT_TRUE(Game::UI::UIGame::Instance()->skipButton.get()->activeSelf());
    StepSeconds(3.0);  // the intro's timeline ends at 8 s and calls SetupCutScene(false)
    EXPECT_FALSE(Players().cutSceneRunning);
    EXPECT_FALSE(intro->activeSelf());
    EXPECT_TRUE(hero->gameObject().activeSelf());
    EXPECT_EQ(Players().spawnIndex, 0);
    EXPECT_LT(Distance(hero->transform().position(), Players().spawnPoints[0].get()->position()), 0.5f);
    EXPECT_EQ(Settings().GetInt("CutScene"), 1);
    GameObject* tutorial = GameObject::Find(content::kTutorialPanelObject);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->activeSelf()) << "the HUD's opening shows the tutorial";
    // The open tutorial slows the game to a fifth of its speed, and closing it must restore 1, or
    // everything after it would keep running slowly.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    Players().Tutorial(false);  // its OK button
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

TEST_F(GameHeroSetUpTest, SwappingHeroesMovesTheCameraBarsAndRagdollAndResetPlayerComesBack) {
    LoadGameScene(60);
    Player* sceneHero = Players().Player.get();
    ASSERT_NE(sceneHero, nullptr);
    EXPECT_EQ(sceneHero->gameObject().name, content::kHeroObject);
    // Held through a Ref because the swap destroys this ragdoll: the Ref then reads as empty,
    // where a raw pointer would dangle and could not be tested.
    Ref<GameObject> oldRagdoll(Players().PlayerRagdoll());
    ASSERT_TRUE(oldRagdoll.get());
    // Two metres off its starting place, so that the position check after the swap proves the new
    // hero took over the old one's place and was not put at its starting point.
    sceneHero->transform().SetPosition(sceneHero->transform().position() + Vec3{2.f, 0.f, 0.f});
    const Vec3 at = sceneHero->transform().position();

    // The index is the hero's row in the table: the same 1 selects playerProperties[1] for the
    // icon and HeroTag1 in the HUD.
    Players().SwitchSpawnedPlayers(1);
    Step(2);
    const std::vector<Player*> active = ActiveHeroes();
    ASSERT_EQ(active.size(), 1u) << "exactly one hero";
    Player* second = active.front();
    EXPECT_EQ(Players().Player.get(), second);
    EXPECT_EQ(Templates::TemplateOf(second->gameObject()), content::kHeroTwoTemplate);
    EXPECT_LT(Distance(second->transform().position(), at), 0.3f) << "where the hero stood";
    // The camera, the HUD and the two stat displays each keep their own link to the hero, so each
    // is checked; one left behind would go on following the deactivated body.
    EXPECT_EQ(PlayerCamera::Instance()->target.get(), &second->transform());
    EXPECT_EQ(Game::UI::UIGame::Instance()->player.get(), second);
    EXPECT_EQ(second->Health.StatDisplay.get(), Players().HealthDisplay.get());
    // Without this check the comparison above would also pass with a null display on both sides.
    EXPECT_NE(Players().HealthDisplay.get(), nullptr);
    EXPECT_EQ(second->stats.stamina.StatDisplay.get(), Players().StaminaDisplay.get());
    EXPECT_FALSE(sceneHero->gameObject().activeSelf()) << "deactivated, kept for ResetPlayer";
    EXPECT_FALSE(oldRagdoll.get()) << "the old ragdoll destroyed";
    GameObject* ragdoll = Players().PlayerRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(Templates::TemplateOf(*ragdoll), content::kHeroTwoRagdollTemplate);
    EXPECT_FALSE(ragdoll->activeSelf());
    EXPECT_NE(GameObject::Find(std::string(content::kHeroSwitchBurstTemplate) + "(Clone)"), nullptr)
        << "the burst at the new hero";
    EXPECT_EQ(Players().playerIcon.get()->sprite, Players().playerProperties[1].playerIcon);
    EXPECT_TRUE(GameObject::Find("UI/Canvas/Game/Hud/HeroTag1")) << "its own HUD tag";
    EXPECT_FALSE(GameObject::Find("UI/Canvas/Game/Hud/HeroTag0"));
    // It walks: the controller was initialised.
    script().Axis(Next(), "Vertical", 1.f);
    StepSeconds(1.0);
    // The axis keeps its value until it is scripted again, so it goes back to zero before the hero
    // is knocked down.
    script().Axis(Next(), "Vertical", 0.f);
    EXPECT_GT(Distance(second->transform().position(), at), 0.5f);
    // Knocked down, it falls as its own ragdoll.
    second->ReplaceOnRagdoll(true, false);
    // The body that falls is the ragdoll the swap prepared, compared by address, and not another
    // one made for the fall.
    EXPECT_EQ(second->CurrentRagdoll(), ragdoll);
    Players().ResurrectPlayer();
    Step(2);

    // Read once the hero is standing again, since this place and facing are what ResetPlayer has
    // to hand over to the scene hero.
    const Vec3 there = second->transform().position();
    const Vec3 facing = second->transform().forward();
    Players().ResetPlayer();
    Step(2);
    ASSERT_EQ(ActiveHeroes().size(), 1u);
    EXPECT_EQ(Players().Player.get(), sceneHero);
    EXPECT_TRUE(sceneHero->gameObject().activeSelf());
    EXPECT_LT(Distance(sceneHero->transform().position(), there), 0.3f);
    // For unit vectors a dot product above 0.99 means the two facings differ by less than about 8
    // degrees.
    EXPECT_GT(Vec3::Dot(sceneHero->transform().forward(), facing), 0.99f);
    EXPECT_EQ(PlayerCamera::Instance()->target.get(), &sceneHero->transform());
    ASSERT_NE(Players().PlayerRagdoll(), nullptr);
    EXPECT_EQ(Templates::TemplateOf(*Players().PlayerRagdoll()), content::kHeroRagdollTemplate);

    // A body made from the scene hero's own template: the scene hero is only deactivated.
    Players().SwitchPlayer(Templates::Prototype(content::kHeroTemplate));
    Step(2);
    ASSERT_EQ(ActiveHeroes().size(), 1u);
    // Both bodies come from the same template, so only the address tells the new one from the
    // scene hero.
    EXPECT_NE(Players().Player.get(), sceneHero);
    ASSERT_NE(Players().defaultPlayerInstance.get(), nullptr) << "not destroyed";
    EXPECT_FALSE(sceneHero->gameObject().activeSelf());
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

TEST_F(GameHeroSetUpTest, TheStoredHeroIsReadAtTheStartAndOneOutsideTheTableIsHeroZero) {
    struct Case {
        int stored;
        const char* templateName;
        bool logged;
    };
    // Row 1 exists and gives the second hero without a warning; 7 lies outside the two rows, so
    // hero 0 is used and a warning is logged. The valid case runs first, so its check for no
    // warning can't be upset by the other case.
    for (const Case& c : {Case{1, content::kHeroTwoTemplate, false}, Case{7, content::kHeroTemplate, true}}) {
        SCOPED_TRACE(c.stored);
        // Each case gets a fresh engine, and its setting is written between the restart and the
        // load, so the hero found comes from this case's value.
        RestartEngine();
        Settings().SetInt("SelectedHero", c.stored);
        LoadGameScene(30);
        const std::vector<Player*> active = ActiveHeroes();
        ASSERT_EQ(active.size(), 1u);
        EXPECT_EQ(Templates::TemplateOf(active.front()->gameObject()), c.templateName);
        EXPECT_EQ(Players().Player.get(), active.front());
        EXPECT_EQ(Log::CountContaining("stored hero 7 is outside the 2 heroes", LogLevel::Warning) > 0, c.logged);
    }
}

TEST_F(GameHeroSetUpTest, APoliceKillingBlowFadesToBlackAndTheHeroPaysAtThePolicePoint) {
    GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();  // as the start-up makes it
    LoadGameScene(60);
    // 1500 less the 1000 charged leaves the 500 expected below, both in the manager and in the
    // store.
    PlayerInfoManager::SetMoney(1500);
    PlayerDieManager* die = PlayerDieManager::Instance();
    ASSERT_NE(die, nullptr);
    ASSERT_TRUE(die->PoliceRessurectPoint.get());
    Player* hero = Players().Player.get();
    // Puts the controls on another sub-panel before the death, so that finding the on-foot panel
    // active at the end shows that the revival switched back to it.
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Step();
    // A bare HitEntity is enough as the killer: its police faction is the part that matters for
    // where the hero comes back.
    auto* police = GameObject::Create("Officer")->AddComponent<HitEntity>();
    police->Faction = Faction::Police;
    // The damage is far beyond the hero's health, so a single blow kills and the death sequence
    // starts at once.
    hero->OnHit(Game::Character::DamageType::Bullet, police, 1e6f, hero->transform().position(), Vec3::forward(), 0.f);
    ASSERT_TRUE(hero->Dead);
    ASSERT_TRUE(die->deadEventTriggered);

    Image* black = die->Links.BlackScreen.get();
    Text* message = die->Links.DeadMessageText.get();
    ASSERT_TRUE(black && message);
    // The waits follow the order of the sequence: black screen, hero alive, message typed, message
    // cleared, screen clear. Each starts where the previous one ended, so changing their order
    // could miss a stage that has already passed.
    ASSERT_TRUE(StepUntil([&] { return black->color.a >= die->BlackScreenLevel; }, 60.0));
    EXPECT_FLOAT_EQ(black->color.a, 1.f);
    ASSERT_TRUE(StepUntil([&] { return !hero->Dead; }, 60.0));
    bool logged = false;
    // The line may still be queued or already be on screen, depending on the frame, so both lists
    // are searched. Shown entries are tested for null before their text is read.
    if (auto* log = Game::GlobalComponent::InGameLogManager::TryInstance()) {
        for (const auto& m : log->messageStack) logged |= m.text == "-1000$";
        for (const auto& t : log->showedMessage) logged |= t.get() && t.get()->text == "-1000$";
    }
    EXPECT_TRUE(logged) << "the message log shows -1000";
    ASSERT_TRUE(StepUntil([&] { return message->text == content::kDeadMessage; }, 60.0));
    EXPECT_FALSE(hero->Dead);
    EXPECT_LT(Distance(hero->transform().position(), die->PoliceRessurectPoint.get()->position()), 0.5f);
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    // The default of -1 keeps a key that was never stored apart from a real amount.
    EXPECT_EQ(Settings().GetInt("Money", -1), 500);
    ASSERT_TRUE(StepUntil([&] { return message->text.empty(); }, 60.0));
    // Both conditions are needed: the flag shows that the death event is over, the alpha that the
    // picture is back.
    ASSERT_TRUE(StepUntil([&] { return !die->deadEventTriggered && black->color.a <= 0.f; }, 60.0));
    Step(2);
    GameObject* onFoot = GameObject::Find(content::kOnFootPanelObject);
    ASSERT_NE(onFoot, nullptr);
    EXPECT_TRUE(onFoot->activeInHierarchy()) << "the character controls' first sub-panel";
    EXPECT_TRUE(hero->gameObject().activeSelf());
    // It stands there: the ground round the place is awake.
    const Vec3 place = die->PoliceRessurectPoint.get()->position();
    // Looks once a second for four seconds, because a hero placed over sleeping ground would
    // arrive correctly and only then sink. Sideways drift and height are checked separately, with
    // y zeroed in the first, so that a fall shows up as a fall.
    for (int second = 0; second < 4; ++second) {
        StepSeconds(1.0);
        const Vec3 at = hero->transform().position();
        EXPECT_LT(Distance({at.x, 0.f, at.z}, {place.x, 0.f, place.z}), 3.f) << "after " << second + 1 << " s";
        EXPECT_NEAR(at.y, place.y, 1.f) << "after " << second + 1 << " s";
    }
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

}  // namespace
