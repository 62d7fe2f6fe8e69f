// The menu's way into a game, played through the real build list with its
// buttons pressed through their bindings: the mission world through the
// robot shop, the career through the level list, the open world at night.
#include <string>

#include "content/scenes/menu/MenuFlowPanels.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/Data_Darnwick.h"
#include "tests/scenario/GameFlowFixture.h"
#include "tests/support/FirstRun.h"

using namespace engine;

namespace {

class MenuFlowScenarioTest : public test::GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        Preferences::ResetInstance();
        test::SkipFirstRunBenchmark();
        Settings().SetString("PPAccepted", "Yes");
        Boot();
        Load("Menu");
        ASSERT_EQ(ActiveScene(), "Menu");
    }
    void TearDown() override {
        GameFlowTest::TearDown();
        Preferences::ResetInstance();
    }
    // Presses the flow's button at `path` (below the flow's canvas, or a full path).
    void Press(const std::string& path) {
        GameObject* b = UiProbe::Find(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->activeInHierarchy()) << path;
        ASSERT_TRUE(UiProbe::Click(*b)) << path;
        Step(1);
    }
    static std::string Flow(const std::string& path) { return std::string(content::kMenuFlowCanvas) + "/" + path; }
    bool UntilGame() {
        return StepUntil([this] { return ActiveScene() == "Game"; }, 60.0);
    }
};

TEST_F(MenuFlowScenarioTest, TheMissionWorldBuysARobotAndEquipsIt) {
    PlayerInfoManager::SetMoney(600);
    Press(content::kMenuModesButton);
    Press(Flow("ModePanel/Mission world"));
    Press(Flow("SkyPanel/Night"));
    Press(Flow("ShopPanel/PickBrawler"));
    Press(Flow("ShopPanel/Buy"));
    EXPECT_EQ(PlayerInfoManager::Money(), 100);
    EXPECT_EQ(Settings().GetInt("CharacterSelected"), 1);
    Press(Flow("ShopPanel/Equip"));
    ASSERT_TRUE(UntilGame());
    EXPECT_EQ(Settings().GetInt("CharacterSelected"), 1);
    EXPECT_EQ(Settings().GetInt("Money"), 100);
    ASSERT_NE(Data_Darnwick::instance(), nullptr);
    EXPECT_EQ(Data_Darnwick::instance()->Sky, 3);
}

TEST_F(MenuFlowScenarioTest, TheCareerPicksALevelThenGoesThroughTheShop) {
    Press(content::kMenuModesButton);
    Press(Flow("ModePanel/Career"));
    Preferences::Instance().SetLevelUnlock(3);  // the career's third level reached
    Press(Flow("SkyPanel/Day"));
    Press(Flow("LevelPanel/View/Content/Level2"));
    EXPECT_EQ(Settings().GetInt("level 1"), 2);
    Press(Flow("ShopPanel/Equip"));
    ASSERT_TRUE(UntilGame());
    EXPECT_EQ(Settings().GetInt("level 1"), 2);
}

TEST_F(MenuFlowScenarioTest, TheOpenWorldGoesStraightIntoTheCity) {
    Press(content::kMenuModesButton);
    Press(Flow("ModePanel/Open world"));
    Press(Flow("SkyPanel/Night"));
    ASSERT_TRUE(UntilGame());
    EXPECT_EQ(Data_Darnwick::instance()->Sky, 3);
}

}  // namespace
