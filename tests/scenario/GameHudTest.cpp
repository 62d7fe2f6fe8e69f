// The HUD of the "Game" scene headless: the facade and its numbers, the bars
// bound to a stand-in hero through the player manager, a click on the pause
// button, and an idle HUD frame that lays nothing out and builds nothing.
#include "content/scenes/game/hud/GameHud.h"
#include "game/combat/targets/TargetManager.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/player/Player.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/stats/StatBar.h"
#include "engine/storage/StoredSettings.h"
#include "game/foundation/GameplayUtils.h"
#include "game/foundation/profile/Preferences.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/shop/Shop.h"
#include "game/ui/hud/UIGame.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;

namespace {

// Drives the HUD through the managers behind it and reads the result from widgets looked up by
// path. SetUp puts a player info object with 1234 money in place before the scene loads, so the
// HUD has a balance to show from its first frame. The tests then change money, missions, health or
// stamina, step frames where the HUD needs them, and compare texts, sliders and the time scale.
// The preferences singleton is dropped before and after each test, so no choice stored by one test
// reaches the next.
class GameHudTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Preferences::ResetInstance();
        // The player info lives from the start-up scene on.
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        // A frame passes between adding the component and writing the money, so the component has
        // started before the static setter is used.
        Step();
        PlayerInfoManager::SetMoney(1234);
        LoadGameScene(3);
    }
    void TearDown() override {
        // The base teardown goes first, so an instance that it touches on the way out is dropped
        // by the reset as well.
        GameSceneTest::TearDown();
        Preferences::ResetInstance();  // the next test reads its own store
    }
    static Text* TextAt(const char* path) { return UiProbe::Get<Text>(path); }
};

TEST_F(GameHudTest, TheSceneShowsTheHudWithThePlayersNumbers) {
    Game::UI::UIGame* hud = Game::UI::UIGame::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(&hud->gameObject(), UiProbe::Find(content::kGameHudObject));
    ASSERT_NE(TextAt(content::kHudMoneyText), nullptr);
    EXPECT_EQ(TextAt(content::kHudMoneyText)->text, "1234");
    // 1234 + 16 = 1250. No frame is stepped before the label is read, so the text has to change
    // within this call and not on the next update.
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, 16, false);
    EXPECT_EQ(TextAt(content::kHudMoneyText)->text, "1250");
    EXPECT_EQ(hud->prizes.empty(), false);
    EXPECT_GT(Time::timeScale(), 0.f) << "a full bar opened its offer and froze the game";

    GameObject* pause = UiProbe::Find(std::string(content::kGameHudObject) + "/Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(UiProbe::Click(*pause));
    Step();
    EXPECT_TRUE(GameplayUtils::OnPause());
    GameObject& panel = hud->PausePanel.get()->gameObject();
    EXPECT_TRUE(panel.activeSelf());
    // The game is paused here, so the fade has to run on time that the time scale does not stop;
    // half a second must bring alpha to 1.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(panel.GetComponent<CanvasGroup>()->alpha, 1.f) << "the panel's fade-in stopped at time scale 0";
    GameObject* resume = UiProbe::Find(std::string(content::kGameHudObject) + "/PausePanel/Resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(UiProbe::Click(*resume));
    Step();
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(GameHudTest, TheCatalogueHoldsEveryMissionRewardAndTheCardShopSixHeroes) {
    auto* shop = Game::Shop::ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    Preferences::Instance().SetGameMode(0);
    StoredSettings::Current().SetInt("MissionComplete", 7);
    Game::UI::UIGame::Instance()->MissionCompleteReward();
    // Fatal on purpose: the next two lines index entries 0 and 1, which a shorter list does not
    // have.
    ASSERT_EQ(shop->given.size(), 2u) << "the catalogue is too short for mission 7";
    EXPECT_EQ(shop->given[0].first, shop->AllWeapons[20].get()->ID);
    EXPECT_EQ(shop->given[1].first, shop->Bullets[5].get()->ID);
    StoredSettings::Current().SetInt("MissionComplete", 6);
    Game::UI::UIGame::Instance()->MissionCompleteReward();
    // Only the last entry is read, so the mission 7 rewards that may still lie ahead of it in the
    // list do not matter.
    EXPECT_EQ(shop->given.back().first, shop->AllCars[6].get()->ID);
    auto* cards = Game::Shop::New::Shop::instance();
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(cards->Category(Game::Shop::New::ShopCategories::Hero), nullptr);
    EXPECT_EQ(cards->Category(Game::Shop::New::ShopCategories::Hero)->shopItemPrefebs.size(),
              size_t(content::kHudHeroCount));
}

TEST_F(GameHudTest, TheBarsFollowAStandInHerosHealthAndStamina) {
    // A stand-in while the scene has no hero (the manager comes with it).
    auto* players = Game::Character::PlayerManager::TryInstance();
    if (!players) players = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
    if (!players->Player.get()) {
        auto* hero = GameObject::Create("StandInHero")->AddComponent<Game::Character::Player>();
        players->Player = Ref<Game::Character::Player>(hero);
    }
    Game::Character::Player& hero = *players->Player.get();
    // Has to follow the assignment of the player: the next check expects the HUD to point at this
    // very hero.
    players->SetValues();
    EXPECT_EQ(Game::UI::UIGame::Instance()->player.get(), &hero);
    auto* hp = UiProbe::Get<Game::Character::Stats::StatBar>(content::kHudHealthBar);
    auto* stamina = UiProbe::Get<Game::Character::Stats::StatBar>(content::kHudStaminaBar);
    ASSERT_NE(hp, nullptr);
    ASSERT_NE(stamina, nullptr);
    // Filling the bar first makes the ratio known: with a maximum of 100, taking 40 leaves 60 and
    // the slider reads 0.6, again without a frame in between.
    hero.Health.Setup(hero.Health.Max, hero.Health.Max);
    hero.Health.Change(-hero.Health.Max * 0.4f);
    EXPECT_NEAR(hp->slider()->value(), 0.6f, 1e-4f);
    // Stamina is not refilled first, so the expected 0.1 relies on it starting full. A level this
    // low also opens the bar's offer, which freezes the game until the panel is closed below.
    hero.stats.stamina.Change(-hero.stats.stamina.Max * 0.9f);
    Step();
    EXPECT_NEAR(stamina->slider()->value(), 0.1f, 1e-4f);
    EXPECT_TRUE(stamina->staminaIncreaseVideo.get()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
    stamina->ExitStaminaPanel();
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(GameHudTest, AnIdleHudFrameLaysNothingOutAndBuildsNothing) {
    EventSystem& es = EventSystem::Require();
    UiDrawList list;
    // The crosshair shows and glides while the camera's target finder holds
    // a target: nothing in its view keeps it hidden and still.
    if (auto* aim = Game::Combat::TargetManager::TryInstance()) {
        if (auto* finder = aim->mainTargetController.get()) {
            // Disabled before the target is cleared; a finder still running could pick a new
            // target on the next frame.
            finder->SetEnabled(false);
            finder->currentTarget = nullptr;
        }
    }
    StepSeconds(1.0);  // the controls' panel fades in first
    // Two builds with a frame between them absorb the layout and batch work left over from
    // loading, so the counters are read from a HUD already at rest.
    es.BuildDrawList(list);
    Step();
    es.BuildDrawList(list);
    // A copy, not a reference: the counters keep running, and the checks below need the values
    // from before the ten idle frames.
    const UiCounters before = es.counters();
    for (int i = 0; i < 10; ++i) {
        Step();
        es.BuildDrawList(list);
    }
    EXPECT_EQ(es.counters().layoutPasses, before.layoutPasses);
    EXPECT_EQ(es.counters().batchRebuilds, before.batchRebuilds);
}

}  // namespace
