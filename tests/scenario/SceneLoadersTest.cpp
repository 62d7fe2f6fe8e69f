// Switching scenes as the menu and the splash do: the background loader
// with its bar, the blocking switch, the game scene's manager and the
// menu's random sky.
#include "content/scenes/menu/MenuFlowPanels.h"
#include "content/scenes/menu/MenuScene.h"
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/events/UiProbe.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/flow/GameManager.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/world/MainMenuSwitcher.h"
#include "tests/support/FirstRun.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;
using Game::Managers::GameManager;

namespace {
// Every test here inherits the stored device-check flag, including the two parameterised suites
// further down, which derive from this class.
class SceneLoadersTest : public test::GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        test::SkipFirstRunBenchmark();  // not about the first run: the menu stays the menu
    }
};
}  // namespace

TEST_F(SceneLoadersTest, TheOpenWorldLoadsTheGameBehindTheBar) {
    Boot();
    Load("Menu");
    // Held through a Ref because the loader belongs to the menu and can vanish with it during the
    // loop below, which asks for it again on each pass. The plain bar pointer is read there only
    // while the loader still resolves.
    Ref<AsyncSceneLoader> loader(UiProbe::Get<AsyncSceneLoader>(content::kMenuSceneLoaderObject));
    auto* bar = UiProbe::Get<Slider>(content::kMenuProgress);
    ASSERT_TRUE(loader.get() && bar);
    std::vector<float> shown;
    // The values are kept outside the scene, so the last one the bar showed can still be checked
    // after the menu has gone.
    bar->onValueChanged.AddListener([&](float v) { shown.push_back(v); });
    const std::string flow = std::string(content::kMenuFlowCanvas) + "/";
    // The order is that of a player's clicks: each button has to be active in the hierarchy before
    // it is pressed, and the frame stepped after a click lets the next page come up.
    for (const std::string& path : {std::string(content::kMenuPlayButton), flow + "ModePanel/Open world",
                                    flow + "SkyPanel/Day"}) {
        GameObject* button = UiProbe::Find(path);
        ASSERT_TRUE(button && button->activeInHierarchy()) << path;
        ASSERT_TRUE(UiProbe::Click(*button)) << path;
        Step(1);
    }
    ASSERT_NE(loader.get(), nullptr);
    EXPECT_TRUE(loader.get()->loading);
    EXPECT_TRUE(UiProbe::Find(content::kMenuLoadingPanel)->activeInHierarchy());
    // Ten frames at most, so a load that never completes fails on the scene name below instead of
    // hanging the run.
    for (int i = 0; i < 10 && ActiveScene() == "Menu"; ++i) {
        if (AsyncSceneLoader* l = loader.get()) {
            EXPECT_FLOAT_EQ(bar->value(), l->progress);
        }
        Step(1);
    }
    EXPECT_EQ(ActiveScene(), "Game");
    ASSERT_FALSE(shown.empty());
    EXPECT_FLOAT_EQ(shown.back(), AsyncSceneLoader::kReadyProgress) << "activated before the load was ready";
}

namespace {
// `state` is given to the controller; `expected` is what MApplication has to hold once the scene
// has changed.
struct BlockCase {
    Constants::MenuState state;
    Constants::MenuState expected;
};
class BlockingLoad : public SceneLoadersTest, public testing::WithParamInterface<BlockCase> {};
}  // namespace

TEST_P(BlockingLoad, HoldsTheThreadThenHandsTheMenuPageOn) {
    Boot();
    // Set beforehand so that the None case has something to preserve: a controller without a page
    // of its own must leave Levels in place.
    MApplication::MenuState = Constants::MenuState::Levels;
    auto* controller = GameObject::Create("NewGame")->AddComponent<LoadSceneController>();
    controller->SceneToLoad = Constants::Scenes::Game;
    controller->MenuState = GetParam().state;
    controller->Delay = 0.5f;
    controller->Load();
    // 0.4 s is still short of the 0.5 s delay, so nothing may have switched; the next 0.2 s step
    // brings the total to 0.6 s and crosses it.
    StepSeconds(0.4);
    EXPECT_EQ(ActiveScene(), "Startup");
    const double real = Time::realtimeAsDouble();
    const double game = Time::timeAsDouble();
    StepSeconds(0.2);
    EXPECT_EQ(ActiveScene(), "Game");
    // Subtracting the game time cancels the frames that were stepped and leaves the time that
    // passed on the real clock alone. If the game clock moves 0.2 s, the real clock has to move
    // 0.7 s.
    EXPECT_NEAR((Time::realtimeAsDouble() - real) - (Time::timeAsDouble() - game), 0.5, 1e-3)
        << "500 ms without a frame";
    EXPECT_EQ(MApplication::MenuState, GetParam().expected);
    // MenuState is static and outlives the test, so it is put back for whichever test runs next in
    // this process.
    MApplication::MenuState = Constants::MenuState::None;
}

INSTANTIATE_TEST_SUITE_P(States, BlockingLoad,
                         testing::Values(BlockCase{Constants::MenuState::None, Constants::MenuState::Levels},
                                         BlockCase{Constants::MenuState::Levels, Constants::MenuState::Levels}));

TEST_F(SceneLoadersTest, TheSplashLoadsTheGame) {
    Boot();
    Load("Splash");
    // Nothing is pressed: the splash has to move on by itself within ten frames.
    for (int i = 0; i < 10 && ActiveScene() == "Splash"; ++i) Step(1);
    EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(SceneLoadersTest, TheGameManagerExistsOnlyInTheGameAndTurnsVerticalSyncOff) {
    Boot();
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // Read before the load, so the 0 found afterwards can only come from entering the game scene.
    EXPECT_EQ(QualitySettings::vSyncCount(), 1);
    Load("Game");
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    Load("Menu");
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

namespace {
struct SkyCase {
    int variant;
    bool day;
};
class MenuSky : public SceneLoadersTest, public testing::WithParamInterface<SkyCase> {};
}  // namespace

TEST_P(MenuSky, ShowsTheVariantsSkyAndLightMaps) {
    Boot();
    Load("Menu");
    auto* sky = UiProbe::Get<MainMenuSwitcher>(content::kMenuSkyObject);
    ASSERT_NE(sky, nullptr);
    // Asking for a variant directly takes the random choice out of the test.
    sky->ShowVariant(GetParam().variant);
    EXPECT_EQ(sky->Sun.get()->gameObject().activeSelf(), GetParam().day);
    EXPECT_EQ(sky->Clouds.get()->activeSelf(), GetParam().day);
    // The stars are the inverse of the sun and the clouds, so variant 1 shows those two and hides
    // the stars, while variant 0 does the opposite.
    EXPECT_EQ(sky->Stars.get()->activeSelf(), !GetParam().day);
    ASSERT_EQ(LightmapSettings::lightmaps().size(), 1u);
    EXPECT_EQ(LightmapSettings::lightmaps()[0].lightmapColor->name,
              GetParam().day ? "MenuDayLightmap" : "MenuNightLightmap");
}

INSTANTIATE_TEST_SUITE_P(Variants, MenuSky, testing::Values(SkyCase{1, true}, SkyCase{0, false}),
                         [](const testing::TestParamInfo<SkyCase>& i) {
                             // Gives the cases readable names, Day and Night, in place of an
                             // index.
                             return std::string(i.param.day ? "Day" : "Night");
                         });
