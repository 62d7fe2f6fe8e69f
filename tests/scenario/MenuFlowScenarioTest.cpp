// The menu's way into a game, played through the real build list with its
// buttons pressed through their bindings: the mission world through the
// robot shop, the career through the level list, the open world at night
// (from the first launch's consent on), and the game's way back to the
// level list.
#include <string>

#include "content/scenes/menu/MenuFlowPanels.h"
#include "content/scenes/menu/MenuScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "content/scenes/menu/MenuBackdrop.h"
#include "content/scenes/startup/StartupScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Material.h"
#include "engine/ui/events/UiProbe.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/world/DayNightManager.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/Data_Darnwick.h"
#include "tests/scenario/GameFlowFixture.h"
#include "tests/support/FirstRun.h"

using namespace engine;

namespace {

// Plays the menu as a chain of button presses by object path, one frame after each, and then
// checks the visible panels, the saved settings or the active scene. This base fixture leaves
// booting to the test, which the first-launch run needs to meet the consent panel; the derived one
// records consent and starts in the menu. Preferences and the requested menu state outlive a
// scene, so both are cleared between tests.
class MenuFlowRun : public test::GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        // Drops an instance left by an earlier test, so that its values are not carried into this
        // one.
        Preferences::ResetInstance();
        test::SkipFirstRunBenchmark();
    }
    void TearDown() override {
        GameFlowTest::TearDown();
        // Reset after the base tear-down, so that an instance made again while that runs is
        // dropped as well.
        Preferences::ResetInstance();
        // A request left at Levels would open the next test's menu on the level list instead of
        // the main panel.
        MApplication::MenuState = Constants::MenuState::None;
    }
    // Presses the flow's button at `path` (below the flow's canvas, or a full path).
    void Press(const std::string& path) {
        // A fatal assertion returns from this helper and not from the calling test, so the path in
        // the message is what tells which press failed first.
        GameObject* b = UiProbe::Find(path);
        ASSERT_NE(b, nullptr) << path;
        // The button's panel must already be open, so tests have to press in the order in which
        // the screens appear.
        ASSERT_TRUE(b->activeInHierarchy()) << path;
        ASSERT_TRUE(UiProbe::Click(*b)) << path;
        Step(1);
    }
    static std::string Flow(const std::string& path) { return std::string(content::kMenuFlowCanvas) + "/" + path; }
    bool UntilGame() {
        return StepUntil([this] { return ActiveScene() == "Game"; }, 60.0);
    }
    // An object that is not found counts as not shown, so a false result alone does not tell a
    // hidden panel from a wrong path.
    static bool Shown(const std::string& path) {
        GameObject* g = UiProbe::Find(path);
        return g && g->activeInHierarchy();
    }
};

class MenuFlowScenarioTest : public MenuFlowRun {
protected:
    void SetUp() override {
        MenuFlowRun::SetUp();
        // Written before Boot, so that the start-up scene finds the consent given and the tests
        // need no press on its panel.
        Settings().SetString("PPAccepted", "Yes");
        Boot();
        Load("Menu");
        // A fatal failure in set-up makes the test framework skip the test body, so no button is
        // looked for in the wrong scene.
        ASSERT_EQ(ActiveScene(), "Menu");
    }
};

// Built on the base fixture because the consent setting must still be absent when the start-up
// scene runs.
TEST_F(MenuFlowRun, TheFirstLaunchGoesFromTheConsentThroughTheMenuIntoTheNightCity) {
    Boot();
    Press(content::kConsentAcceptButton);
    ASSERT_TRUE(StepUntil([this] { return ActiveScene() == "Menu"; }, 15.0));
    Step(2);
    EXPECT_TRUE(Shown(content::kMenuMainPanel)) << "the main menu comes first";
    EXPECT_TRUE(Shown(content::kMenuHeroAnimations));
    Press(content::kMenuPlayButton);
    EXPECT_FALSE(Shown(content::kMenuMainPanel));
    EXPECT_FALSE(Shown(content::kMenuHeroAnimations));
    Press(Flow("ModePanel/Open world"));
    Press(Flow("SkyPanel/Night"));
    // Checked after the single frame that Press steps, while the load is still under way.
    EXPECT_TRUE(Shown(content::kMenuLoadingPanel));
    ASSERT_TRUE(UntilGame());
    Step(2);
    EXPECT_EQ(RenderSettings::skybox()->name, "SkyNight");
    auto* cycle = Game::GlobalComponent::DayNightManager::Instance();
    // The skybox and the sun's angle are separate state, so the night choice is checked on both.
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(Game::GlobalComponent::DayNightManager::PhaseOf(cycle->SunAngle),
              Game::GlobalComponent::LightingModes::Night);
}

TEST_F(MenuFlowScenarioTest, TheMissionWorldBuysARobotAndEquipsIt) {
    // The robot costs 500: 600 before the purchase leaves 100, which is checked live here and in
    // the saved setting after the load.
    PlayerInfoManager::SetMoney(600);
    Press(content::kMenuPlayButton);
    Press(Flow("ModePanel/Mission world"));
    Press(Flow("SkyPanel/Night"));
    Press(Flow("ShopPanel/PickBrawler"));
    Press(Flow("ShopPanel/Buy"));
    EXPECT_EQ(PlayerInfoManager::Money(), 100);
    // Buying already selects the robot. The same value is read again in the game scene, to show
    // that neither Equip nor the load changes it.
    EXPECT_EQ(Settings().GetInt("CharacterSelected"), 1);
    Press(Flow("ShopPanel/Equip"));
    ASSERT_TRUE(UntilGame());
    EXPECT_EQ(Settings().GetInt("CharacterSelected"), 1);
    EXPECT_EQ(Settings().GetInt("Money"), 100);
    ASSERT_NE(Data_Darnwick::instance(), nullptr);
    // Index 3 is the night sky, the choice made in the sky panel.
    EXPECT_EQ(Data_Darnwick::instance()->Sky, 3);
}

TEST_F(MenuFlowScenarioTest, TheCareerPicksALevelThenGoesThroughTheShop) {
    Press(content::kMenuPlayButton);
    Press(Flow("ModePanel/Career"));
    // Raised before the sky choice brings up the level list, so that Level2 is within reach when
    // the list is shown.
    Preferences::Instance().SetLevelUnlock(3);  // the career's third level reached
    Press(Flow("SkyPanel/Day"));
    Press(Flow("LevelPanel/View/Content/Level2"));
    EXPECT_EQ(Settings().GetInt("level 1"), 2);
    Press(Flow("ShopPanel/Equip"));
    ASSERT_TRUE(UntilGame());
    // Read again after the shop and the load, since the game scene needs the level chosen back in
    // the menu.
    EXPECT_EQ(Settings().GetInt("level 1"), 2);
}

TEST_F(MenuFlowScenarioTest, TheGameAsksForTheLevelListOnceOnItsWayBack) {
    Press(content::kMenuPlayButton);
    Press(Flow("ModePanel/Career"));
    Preferences::Instance().SetLevelUnlock(3);
    Press(Flow("SkyPanel/Day"));
    Press(Flow("LevelPanel/View/Content/Level2"));
    Press(Flow("ShopPanel/Equip"));
    ASSERT_TRUE(UntilGame());
    // The game's way back after a level: the menu, opened on the level list.
    auto* back = GameObject::Create("BackToLevels")->AddComponent<LoadSceneController>();
    back->SceneToLoad = Constants::Scenes::Menu;
    back->MenuState = Constants::MenuState::Levels;
    back->Load();
    ASSERT_TRUE(StepUntil([this] { return ActiveScene() == "Menu"; }, 10.0));
    Step(2);
    EXPECT_TRUE(Shown(Flow("LevelPanel")));
    EXPECT_FALSE(Shown(content::kMenuMainPanel));
    // Level2 was the one played, yet the mark sits on Level3, because it follows the unlocked
    // level and not the last choice.
    EXPECT_TRUE(Shown(Flow("LevelPanel/View/Content/Level3/Selected"))) << "the furthest level reached";
    // The menu clears the request once it has used it. Without that, the second load below would
    // open on the level list again.
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);
    Load("Menu");  // the next visit
    EXPECT_TRUE(Shown(content::kMenuMainPanel));
    EXPECT_FALSE(Shown(Flow("LevelPanel")));
}

TEST_F(MenuFlowScenarioTest, TheMenuHeroRaisesItsArmWithThePowerSound) {
    GameObject* hero = UiProbe::Find(std::string(content::kMenuHeroAnimations) + "/Turn/MenuHero");
    ASSERT_NE(hero, nullptr);
    auto* sound = hero->GetComponent<AudioSource>();
    Transform* arm = hero->transform().Find("RaisedArm");
    ASSERT_TRUE(sound && arm);
    // The resting height is taken before time passes, so the check measures a rise of more than
    // 0.3 and does not depend on where the hero stands.
    const float down = arm->localPosition().y;
    StepSeconds(0.8);  // the arm is up and the power has sounded
    EXPECT_GT(arm->localPosition().y, down + 0.3f);
    EXPECT_TRUE(sound->isPlaying());
}

// No shop button is pressed between the sky choice and the game, unlike the mission world and the
// career, so arriving there shows that this mode skips the shop.
TEST_F(MenuFlowScenarioTest, TheOpenWorldGoesStraightIntoTheCity) {
    Press(content::kMenuPlayButton);
    Press(Flow("ModePanel/Open world"));
    Press(Flow("SkyPanel/Night"));
    ASSERT_TRUE(UntilGame());
    EXPECT_EQ(Data_Darnwick::instance()->Sky, 3);
}

}  // namespace
