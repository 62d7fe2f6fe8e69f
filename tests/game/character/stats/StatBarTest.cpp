// The HUD's stat bars: the slider at the stat's fraction, the refill offers
// of the two named bars on the slider value (with their own pauses and the
// decline latch), none for a dead player, the delayed blink, the refill
// requests, the stat text, the bullet refill and the binding through the
// player manager.
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/stats/StatBar.h"
#include "game/character/stats/StatIconList.h"
#include "game/character/stats/StatText.h"
#include "game/foundation/GameplayUtils.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/UIGame.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Character::Stats::StatBar;

namespace {

class StatBarTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
    }
    // The name matters: StatBar picks its offer by it. "StaminaStatBar" and "HPStatBar" each get
    // their own, and a bar with another name gets none, though both offers are wired here.
    StatBar& Bar(const char* name) {
        Slider& s = ui::CreateSlider(name, *canvas, {0.f, 1.f}, {}, {400.f, 30.f}, 0.f, 1.f, 1.f);
        GameObject& g = s.gameObject();
        // Kept inactive while it is put together, so the bar wakes only once its offers are
        // assigned.
        g.SetActive(false);
        StatBar& bar = *g.AddComponent<StatBar>();
        bar.staminaIncreaseVideo = Ref<GameObject>(&Offer("StaminaOffer"));
        bar.healthIncreaseVideo = Ref<GameObject>(&Offer("HealthOffer"));
        g.SetActive(true);
        bar.Setup(100.f, 100.f);
        return bar;
    }
    GameObject& Offer(const char* name) {
        GameObject& g = ui::CreateRect(name, *canvas, {0.5f, 0.5f}, {}, {100.f, 100.f}).gameObject();
        // Starts hidden, so an offer seen as shown was opened by the bar.
        g.SetActive(false);
        return g;
    }
    // Moves the stat to `value` of 100 and runs a frame.
    void To(StatBar& bar, float value) {
        bar.SetCurrent(value);
        Step();
    }
    static bool Shown(const Ref<GameObject>& offer) { return offer.get()->activeSelf(); }

    RectTransform* canvas = nullptr;
};

TEST_F(StatBarTest, TheSliderShowsTheFractionAtTheBarsLength) {
    StatBar& bar = Bar("Bar");
    bar.fillAmountPercent = 0.5f;
    // Maximum first, then current: dx = 150 / 200 = 0.75, and the slider gets 0.75 x 0.5 = 0.375.
    // dx stays the plain fraction, and 500 of 200 is clamped to 1.
    bar.Setup(200.f, 150.f);
    EXPECT_FLOAT_EQ(bar.dx, 0.75f);
    EXPECT_FLOAT_EQ(bar.slider()->value(), 0.375f);
    bar.SetCurrent(500.f);
    EXPECT_FLOAT_EQ(bar.dx, 1.f);
}

TEST_F(StatBarTest, TheStaminaOfferOpensAtAFifthAndStaysDeclinedUntilPastHalf) {
    StatBar& bar = Bar("StaminaStatBar");
    To(bar, 60.f);
    EXPECT_FALSE(Shown(bar.staminaIncreaseVideo));
    To(bar, 20.f);
    EXPECT_TRUE(Shown(bar.staminaIncreaseVideo));
    // An open offer freezes the game, so each way of closing it has to give the time back.
    EXPECT_EQ(Time::timeScale(), 0.f);

    bar.ExitStaminaPanel();
    EXPECT_FALSE(Shown(bar.staminaIncreaseVideo));
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(bar.noThanks);
    // Goes up and back down to the opening threshold, so only the noThanks latch can be what keeps
    // the offer shut.
    To(bar, 25.f);
    To(bar, 20.f);
    EXPECT_FALSE(Shown(bar.staminaIncreaseVideo)) << "declined, and not yet above half";
    // Passing half clears the latch, and the next drop to a fifth may open the offer again.
    To(bar, 55.f);
    EXPECT_FALSE(bar.noThanks);
    To(bar, 20.f);
    EXPECT_TRUE(Shown(bar.staminaIncreaseVideo));
    To(bar, 25.f);
    EXPECT_TRUE(Shown(bar.staminaIncreaseVideo)) << "between the thresholds the offer keeps its state";
    // Opening at 0.2 but closing only by 0.31 keeps the offer from flickering when the value
    // hovers near one limit.
    To(bar, 31.f);
    EXPECT_FALSE(Shown(bar.staminaIncreaseVideo));
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(StatBarTest, DecliningUnderThePausePanelLeavesTheGamePaused) {
    StatBar& bar = Bar("StaminaStatBar");
    To(bar, 20.f);
    // Two pauses now overlap, the offer's and the panel's. Declining ends only the first, and time
    // runs again when the second is lifted too.
    GameplayUtils::PauseGame();
    bar.ExitStaminaPanel();
    EXPECT_EQ(Time::timeScale(), 0.f);
    GameplayUtils::ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(StatBarTest, TheHealthOfferOpensAtFifteenHundredthsAndNeverForTheDead) {
    auto* players = GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
    auto* hero = GameObject::Create("Hero")->AddComponent<Game::Character::Player>();
    // The bar learns of the hero's death through the manager's Player, so the manager must exist
    // and be bound.
    players->Player = Ref<Game::Character::Player>(hero);
    StatBar& bar = Bar("HPStatBar");
    To(bar, 16.f);
    EXPECT_FALSE(Shown(bar.healthIncreaseVideo));
    To(bar, 15.f);
    EXPECT_TRUE(Shown(bar.healthIncreaseVideo));
    hero->Dead = true;
    // The value stays at 15, so it is the death alone that closes the offer and lets time run on.
    Step();
    EXPECT_FALSE(Shown(bar.healthIncreaseVideo)) << "the offer froze the death flow";
    EXPECT_EQ(Time::timeScale(), 1.f);
    // 0 is far below the threshold, but the hero is dead, so nothing opens.
    To(bar, 0.f);
    EXPECT_FALSE(Shown(bar.healthIncreaseVideo));
    EXPECT_FALSE(Shown(bar.staminaIncreaseVideo)) << "the health bar has only its own offer";
}

TEST_F(StatBarTest, OtherBarsOfferNothing) {
    StatBar& bar = Bar("EnemyBar");
    // Even an empty bar opens nothing when its name is neither of the two.
    To(bar, 0.f);
    EXPECT_FALSE(Shown(bar.healthIncreaseVideo));
    EXPECT_FALSE(Shown(bar.staminaIncreaseVideo));
}

TEST_F(StatBarTest, ABlinkAskedForWhileHiddenPlaysWhenShown) {
    // Has the trigger but no transitions, so nothing uses the trigger up before GetBool reads it.
    static auto controller = AnimatorController::Parse(
        R"({"parameters":[{"name":"Blink","type":"trigger"}],
            "layers":[{"name":"Base Layer","defaultState":"Idle","states":[{"name":"Idle"}]}]})",
        "blink");
    Slider& s = ui::CreateSlider("Bar", *canvas, {0.f, 1.f}, {}, {400.f, 30.f});
    GameObject& g = s.gameObject();
    // The child image and its animator must be there when the bar first wakes, so the object is
    // built while inactive.
    g.SetActive(false);
    Image& blink = ui::CreateImage("Blink", *RectTransform::Of(g), {0.5f, 0.5f}, {}, {400.f, 30.f});
    Animator& animator = *blink.gameObject().AddComponent<Animator>();
    animator.SetController(controller);
    StatBar& bar = *g.AddComponent<StatBar>();
    bar.DoSetColor = true;
    g.SetActive(true);
    Step();
    g.SetActive(false);
    // On a hidden bar the request is only remembered in delayedBlink. The colour, red with zero
    // alpha, is applied at once all the same.
    bar.BlinkRed();
    EXPECT_TRUE(bar.delayedBlink);
    EXPECT_EQ(blink.color, (Color{1.f, 0.f, 0.f, 0.f}));
    // The remembered blink is played by the activation itself: no step runs before the checks.
    g.SetActive(true);
    EXPECT_FALSE(bar.delayedBlink);
    EXPECT_TRUE(animator.GetBool("Blink")) << "the delayed blink did not set the trigger";
}

TEST_F(StatBarTest, RefillsAskForTheirAdsOnlyWithAnAdManager) {
    StatBar& bar = Bar("HPStatBar");
    // Static, so a value left by an earlier test has to be cleared first. Without an AdsManager
    // the refill must leave it at 0.
    Data_Darnwick::currentAdId = 0;
    bar.HealthRefill();
    EXPECT_EQ(Data_Darnwick::currentAdId, 0);
    auto* ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
    // The request depends on the method called, not on the bar's name: the health bar can ask for
    // the stamina and bullet ads too.
    bar.StaminaRefill();
    EXPECT_EQ(Data_Darnwick::currentAdId, 4);
    bar.HealthRefill();
    EXPECT_EQ(Data_Darnwick::currentAdId, 8);
    bar.BulletRefill();
    EXPECT_EQ(Data_Darnwick::currentAdId, 9);
    EXPECT_EQ(ads->rewardedRequests,
              (std::vector<std::string>{"gameplay_stamina", "gameplay_health", "gameplay_bullet"}));
    // Leaving the panel asks for an ad of its own, of the interstitial kind, even though no offer
    // was open.
    bar.ExitStaminaPanel();
    EXPECT_EQ(ads->interstitialRequests, (std::vector<std::string>{"exit_stamina"}));
}

TEST_F(StatBarTest, TheManagerBindsTheBarsToTheHerosStatsAndGivesTheHudItsPlayer) {
    auto* hudObject = GameObject::Create("Hud");
    auto* hud = hudObject->AddComponent<Game::UI::UIGame>();
    StatBar& hp = Bar("HPStatBar");
    StatBar& stamina = Bar("StaminaStatBar");
    auto* hero = GameObject::Create("Hero")->AddComponent<Game::Character::Player>();
    hero->Health.Setup(40.f, 80.f);
    auto* players = GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
    players->Player = Ref<Game::Character::Player>(hero);
    players->HealthDisplay = Ref<Game::Character::CharacterStatDisplay>(&hp);
    players->StaminaDisplay = Ref<Game::Character::CharacterStatDisplay>(&stamina);
    // One frame for the manager to bind the displays and hand the hero to the HUD. Health is 40 of
    // 80, so its bar stands at 0.5.
    Step();
    EXPECT_EQ(hud->player.get(), hero);
    EXPECT_FLOAT_EQ(hp.slider()->value(), 0.5f);
    // (40 - 20) / 80 = 0.25. From here on no step is needed, as a change of the stat goes straight
    // to its bar.
    hero->Health.Change(-20.f);
    EXPECT_FLOAT_EQ(hp.slider()->value(), 0.25f);
    hero->stats.stamina.Change(-hero->stats.stamina.Max * 0.5f);
    EXPECT_FLOAT_EQ(stamina.slider()->value(), 0.5f);
    hud->RefillHealth();
    EXPECT_FLOAT_EQ(hp.slider()->value(), 1.f);
}

TEST_F(StatBarTest, TheBulletRefillGivesTheCurrentWeaponAmmunitionOnce) {
    auto* initializer = GameObject::Create("Initializer")->AddComponent<Game::Character::PlayerInitializer>();
    Log::ClearCapture();
    // With no player the request is dropped with a warning. It is not made up later: the count at
    // the end is 1, not 2.
    initializer->RefillBullet();
    EXPECT_EQ(Log::CountContaining("no player", LogLevel::Warning), 1);
    auto* hero = GameObject::Create("Hero")->AddComponent<Game::Character::Player>();
    auto* players = GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
    players->Player = Ref<Game::Character::Player>(hero);
    initializer->RefillBullet();
    EXPECT_EQ(hero->ammoRefills, 1);
}

TEST_F(StatBarTest, StatTextShowsWholeNumbersAndIconsFallBackToAnEmptyRecord) {
    Text& t = ui::CreateText("Value", *canvas, {0.5f, 0.5f}, {}, {100.f, 40.f}, "");
    auto* text = t.gameObject().AddComponent<Game::Character::Stats::StatText>();
    // Maximum first, then current. 42.6 is rounded to 43, not cut to 42.
    text->Setup(100.f, 42.6f);
    EXPECT_EQ(t.text, "43");

    using Game::Character::Stats::StatsList;
    Game::Character::Stats::StatIconList icons;
    icons.Add({nullptr, StatsList::Stamina, "Stamina"});
    EXPECT_EQ(icons.GetDefinition(StatsList::Stamina).statShowName, "Stamina");
    // A stat without a definition gives an empty record instead of failing, so callers have to
    // expect a blank name.
    const auto none = icons.GetDefinition(StatsList::Health);
    EXPECT_EQ(none.statShowName, "");
    EXPECT_EQ(static_cast<int>(none.statType), 0);
}

}  // namespace
