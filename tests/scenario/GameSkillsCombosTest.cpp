// Power skills and kill combos in the "Game" scene, headless with the real
// hero, HUD and physics: the GrabNeck button among the melee ring's thugs
// lifts them through its clip's events and slams them back down, spending
// the stored charge the HUD's counter shows; three gangsters shot with the
// pistol a second apart count up the combo meter and its experience bursts pay.
#include <gtest/gtest.h>

#include <vector>

#include "content/anim/SkillClips.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameMelee.h"
#include "content/scenes/game/hero/GameSkills.h"
#include "content/scenes/game/hero/GameGuns.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/combat/ComboManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/ui/hud/UIGame.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Combat::CombatScript;
using Game::Enemy::EnemyScript;

namespace {

// Plays two fights with the real hero and checks what the HUD, the enemies and the player's
// experience show afterwards. SetUp loads the scene and fetches the hero and his combat script,
// which the tests share. The skill test moves him into the melee ring, clicks the skill button and
// follows the thugs through lift, slam and skill end. The combo test skips the UI input: it picks
// clear lines of fire, fills them from the pool and drives the weapon controller frame by frame.
class GameSkillsCombosTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(30);
        player = Game::Character::PlayerManager::Instance().Player.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them again.
        ASSERT_NE(player, nullptr);
        combat = Game::Character::PlayerManager::Instance().combatScript.get();
        ASSERT_NE(combat, nullptr);
    }
    // Moves the hero at once and holds it there while the sectors round it wake.
    void Teleport(Vec3 at) {
        auto* guard = player->GetComponent<Game::Character::DontGoThroughThings>();
        auto* body = player->GetComponent<Rigidbody>();
        // The guard is off while the position jumps and comes back only after the hero has stood
        // free at the new place for five frames.
        if (guard) guard->SetEnabled(false);
        // Position and velocity are written again on each of the 120 frames, so gravity cannot
        // build up speed while he is held.
        for (int i = 0; i < 120; ++i) {
            player->transform().SetPosition(at);
            if (body) body->SetVelocity(Vec3::zero());
            Step();
        }
        Step(5);
        if (guard) guard->SetEnabled(true);
    }

    Game::Character::Player* player = nullptr;
    CombatScript* combat = nullptr;
};

TEST_F(GameSkillsCombosTest, TheGrabNeckButtonLiftsAndSlamsTheRingsThugs) {
    Teleport(content::kMeleeRingCentre + Vec3{0.f, 0.05f, 0.f});
    GameObject* ring = GameObject::Find(content::kMeleeRingObject);
    ASSERT_NE(ring, nullptr);
    auto* group = ring->transform().Find("Enemies")->gameObject().GetComponent<Game::Enemy::EnemyManager>();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->gameObject().activeSelf()) << "the hero stands in the ring";
    // Far more health than the thugs can take off, so their blows do not end the test early.
    player->Health.Setup(100000.f, 100000.f);
    std::vector<EnemyScript*> thugs;
    // The search includes inactive children. Breakable objects in the group carry an EnemyScript
    // too and are left out, which leaves the three thugs.
    for (EnemyScript* e : group->gameObject().GetComponentsInChildren<EnemyScript>(true))
        if (!e->GetComponent<Game::Enemy::BreakableObject>()) thugs.push_back(e);
    ASSERT_EQ(thugs.size(), 3u);

    auto* body = player->GetComponent<Game::Character::CharacterController::AnimationController>();
    ASSERT_NE(body, nullptr);
    // The skill needs an idle hero, so up to 300 frames are given for him to finish landing; the
    // assertion after the loop tells a timeout from success.
    for (int i = 0; i < 300 && !body->CanDoAnything(); ++i) Step();
    ASSERT_TRUE(body->CanDoAnything()) << "the hero stands idle on the square";
    GameObject* button = UiProbe::Find(std::string(content::kSkillSlotPrefix) + "7/Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    // Start heights, in the same order as the thugs. Lift and landing are both measured against a
    // thug's own start, so uneven ground does not matter.
    std::vector<float> before;
    for (EnemyScript* e : thugs) {
        before.push_back(e->transform().position().y);
        ASSERT_LT(Vec3::Distance(e->transform().position(), player->transform().position()), 7.f);
    }
    ASSERT_TRUE(UiProbe::Click(*button));
    Step();
    auto* ui = Game::UI::UIGame::Instance();
    ASSERT_NE(ui, nullptr);
    // Slot 7 is the same number in the button's path, the counter texts and the ad markers. One
    // use takes the counter to 0, so the hero held a single charge.
    EXPECT_EQ(ui->skillCounterText[7]->text, "0");
    EXPECT_TRUE(ui->skillAd[7]->activeSelf()) << "no charge left: the ad marker";
    EXPECT_EQ(combat->skillsUsed, 1);

    // Mid-lift every thug hangs about 2 m up, its script off.
    std::vector<float> peak(thugs.size(), 0.f);
    const double pressed = Time::timeAsDouble();
    // Stops 0.05 s short of the slam, so the thugs are still held, with their scripts off, when
    // the checks below read them.
    while (Time::timeAsDouble() - pressed < content::kGrabNeckSlam - 0.05) {
        Step();
        // Keeps the highest point reached, so a thug's rise counts in full whatever frame it peaks
        // on.
        for (size_t i = 0; i < thugs.size(); ++i) peak[i] = std::max(peak[i], thugs[i]->transform().position().y - before[i]);
    }
    for (size_t i = 0; i < thugs.size(); ++i) {
        EXPECT_NEAR(peak[i], content::kGrabLiftHeight, 0.05f) << thugs[i]->gameObject().name;
        EXPECT_FALSE(thugs[i]->enabled());
    }
    // The slam lands them, each hit once, and the skill ends.
    for (int i = 0; i < 240 && combat->skillEndCalls == 0; ++i) Step();
    EXPECT_EQ(combat->skillEndCalls, 1);
    for (size_t i = 0; i < thugs.size(); ++i) {
        EXPECT_NEAR(thugs[i]->transform().position().y, before[i], 0.3f) << thugs[i]->gameObject().name;
        // The thugs are expected to have 2 health left after the one hit; a second hit from the
        // same slam would show here as a lower number.
        EXPECT_FLOAT_EQ(thugs[i]->currentHealth, 2.f);
        EXPECT_TRUE(thugs[i]->enabled());
    }
    EXPECT_FALSE(combat->animator.get()->GetBool("PowerSkill"));
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

TEST_F(GameSkillsCombosTest, ThreePistolKillsShowTheComboAndPayTheBursts) {
    GameObject* hero = GameObject::Find(content::kHeroObject);
    auto* controller = hero->GetComponent<Game::Weapons::WeaponController>();
    ASSERT_NE(controller, nullptr);
    StepSeconds(0.5);
    controller->ChooseSlot(2);
    auto* pistol = dynamic_cast<Game::Weapons::RangedWeapon*>(controller->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    // Confirms that slot 2 holds the pistol, since the combo texts compared at the end contain the
    // weapon's name.
    ASSERT_EQ(pistol->Name, "Pistol");
    auto* combos = Game::Combat::ComboManager::Instance();
    ASSERT_NE(combos, nullptr);
    Text* meter = combos->ComboMeterText.get();
    ASSERT_NE(meter, nullptr);

    // Three gangsters 10 m out along clear lines, each with one shot's health.
    struct Target {
        Vec3 dir;
        Game::Enemy::BaseStatusNPC* npc;
    };
    std::vector<Target> targets;
    const Vec3 chest = hero->transform().position() + Vec3{0.f, 1.2f, 0.f};
    // Tries twelve headings 30 degrees apart and stops at three; step 0 looks along +z and step 3,
    // at 90 degrees, along +x.
    for (int step = 0; step < 12 && targets.size() < 3; ++step) {
        const Vec3 dir = Quat::Euler(0.f, 30.f * float(step), 0.f) * Vec3{0.f, 0.f, 1.f};
        // The line must be free for 12 m, 2 m beyond where the gangster will stand, so no wall
        // takes the shot.
        if (Physics::Raycast(chest, dir, 12.f, content::GameShootingMask())) continue;
        // Needs ground under the spot: the ray starts 1.2 m above the hero's feet and reaches 1.8
        // m below them, so a ledge or a hole is passed over.
        if (!Physics::Raycast(chest + dir * 10.f, Vec3{0.f, -1.f, 0.f}, 3.f)) continue;
        GameObject* npc = Game::GlobalComponent::PoolManager::Instance().GetFromPool(
            content::kPedestrianTemplates[0], hero->transform().position() + dir * 10.f, Quat::LookRotation(-dir));
        auto* status = npc ? npc->GetComponentInChildren<Game::Enemy::BaseStatusNPC>() : nullptr;
        if (!status) continue;
        targets.push_back({dir, status});
    }
    ASSERT_EQ(targets.size(), 3u) << "no three clear lines round the hero";
    Step(10);  // the pooled pedestrians set themselves up
    // Written after the ten frames, so the pedestrians' own set-up cannot overwrite the faction,
    // the 5 health or the reward.
    for (const Target& t : targets) {
        t.npc->Faction = Faction::Gang;
        t.npc->Health.Setup(5.f, 5.f);
        t.npc->ExperienceForAKill = 100.f;
    }
    GameObject::Create("PlayerInfo")->AddComponent<::PlayerInfoManager>();  // the start-up scene's, which this test skips
    int kills = 0;
    // The handle stays in a local until the test ends. The counter is declared before it and so
    // outlives it, as the callback writes through a reference.
    Subscription counted =
        Game::Combat::EntityManager::Instance().PlayerKillEvent.Subscribe([&](Game::Character::HitEntity*) { ++kills; });
    const int32_t experience = ::PlayerInfoManager::Experience();
    std::vector<std::string> shown;
    for (const Target& t : targets) {
        // Timed from the start of each target, aiming included: a kill after 0.2 s is followed by
        // 0.8 s of waiting, so the combo has to last through the gap.
        const double start = Time::timeAsDouble();
        hero->transform().SetRotation(Quat::LookRotation(t.dir));
        for (int frame = 0; frame < 120 && t.npc->Health.Current > 0.f; ++frame) {
            controller->Attack(t.npc);
            controller->AttackWithWeapon();
            Step();
        }
        ASSERT_LE(t.npc->Health.Current, 0.f) << "the pistol kills";
        // Read before the wait, while the text still belongs to this kill.
        shown.push_back(meter->text);
        while (Time::timeAsDouble() - start < 1.0) Step();
    }
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(shown, (std::vector<std::string>{"X1 COMBO with Pistol", "X2 COMBO with Pistol", "X3 COMBO with Pistol"}));
    EXPECT_TRUE(combos->ComboPanel.get()->gameObject().activeSelf());
    // 100 a kill, and the burst's 5 % a combo step from x2: 10 and 15.
    EXPECT_EQ(::PlayerInfoManager::Experience() - experience, 3 * 100 + 10 + 15);
    // The window runs out and the meter goes.
    StepSeconds(3.5);
    EXPECT_FALSE(combos->ComboPanel.get()->gameObject().activeSelf());
}

}  // namespace
