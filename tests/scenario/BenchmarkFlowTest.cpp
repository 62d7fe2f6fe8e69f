// The first run as a player meets it, through the real scenes: consent, the
// menu, the device check with its bar, back to the menu for good; a check cut
// short runs again; and the game scene's quality on a small phone.
#include <string>

#include "content/city/CityBuilder.h"
#include "content/scenes/benchmark/BenchmarkScene.h"
#include "content/scenes/game/GameCamera.h"
#include "content/scenes/menu/MenuScene.h"
#include "content/scenes/startup/StartupScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/foundation/benchmark/PerformanceDetecting.h"
#include "game/foundation/profile/BaseProfile.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::PerformanceDetecting;

namespace {

// Drives the app from boot through the consent, menu, benchmark and bonus scenes by clicking
// buttons and stepping frames, then checks the screen, the profile and the stored data. Order
// matters: the flow tests boot, accept the consent, then wait for a scene by name before they
// touch its widgets. The saved PerformanceDetected value steers the flow: while it is false the
// menu leads on to the check, and once it is true the menu stays. The last test loads the game
// scene directly and follows one quality level into fog, windows and particles.
class BenchmarkFlowTest : public test::GameFlowTest {
protected:
    // Accepts the consent and steps until `scene` is up (at most `seconds`).
    bool PlayUntil(const std::string& scene, double seconds) {
        // The scene is tested before each step, so an already active scene costs no frame and the
        // loop ends on the frame it appears. The return reads it once more, so an arrival on the
        // last step counts.
        for (int i = 0; i < int(seconds / frameDelta) && ActiveScene() != scene; ++i) Step(1);
        return ActiveScene() == scene;
    }
    void Accept() {
        GameObject* accept = UiProbe::Find(content::kConsentAcceptButton);
        ASSERT_NE(accept, nullptr);
        ASSERT_TRUE(UiProbe::Click(*accept));
    }
    // The false default makes a profile without a stored verdict read as not yet checked.
    static bool Detected() { return BaseProfile::ResolveValue<bool>("PerformanceDetected", false); }
    // A missing object and one under a switched-off parent both count as not shown.
    static bool Shown(const char* path) {
        GameObject* go = UiProbe::Find(path);
        return go && go->activeInHierarchy();
    }
};

}  // namespace

TEST_F(BenchmarkFlowTest, TheFirstRunChecksTheDeviceOnceAndComesBackToTheMenu) {
    Boot();
    Accept();
    ASSERT_TRUE(PlayUntil("Menu", 10.0));
    Step(1);
    EXPECT_FALSE(Shown(content::kMenuPlayButton)) << "the first-open panel is hidden on the way";
    ASSERT_TRUE(PlayUntil(content::kBenchmarkScene, 5.0));
    Step(2);
    EXPECT_EQ(UiProbe::Get<Text>(content::kBenchmarkMemoryText)->text,
              std::to_string(SystemInfo::systemMemorySize()) + " MB");
    auto* bar = UiProbe::Get<Slider>(content::kBenchmarkProgress);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->maxValue, content::kBenchmarkFrameRateTime + content::kBenchmarkTextTime);
    StepSeconds(6.5);  // half-way: the first group is done, the text workload runs
    EXPECT_TRUE(Shown(content::kBenchmarkProgress));
    EXPECT_NEAR(bar->normalizedValue(), 0.5f, 0.05f);
    // The bar may read 0.45 to 0.55 here, but the label only one point either side of 50.
    const std::string percent = UiProbe::Get<Text>(content::kBenchmarkPercent)->text;
    EXPECT_TRUE(percent == "49%" || percent == "50%" || percent == "51%") << percent;
    EXPECT_TRUE(Shown(content::kBenchmarkBonusButton));
    EXPECT_FALSE(Detected());

    ASSERT_TRUE(PlayUntil("Menu", 10.0));
    EXPECT_TRUE(Detected());
    EXPECT_EQ(Log::CountContaining("PerformanceDetecting: score"), 1);
    // The reboot below depends on the stored value, so the one in memory is not enough.
    EXPECT_NE(OnDisk("PerformanceDetected").find("true"), std::string::npos) << OnDisk("PerformanceDetected");
    // PlayUntil returns on the menu's first frame; only waiting on shows that no move to the check
    // follows.
    StepSeconds(3.0);
    EXPECT_EQ(ActiveScene(), "Menu") << "a later visit stays in the menu";
    EXPECT_TRUE(Shown(content::kMenuPlayButton));

    Reboot();  // and so does the next launch
    // No Accept() this time: the menu must come up without the consent being given again.
    ASSERT_TRUE(PlayUntil("Menu", 10.0));
    StepSeconds(3.0);
    EXPECT_EQ(ActiveScene(), "Menu");
}

TEST_F(BenchmarkFlowTest, ACheckCutShortRunsAgainAtTheNextMenuVisit) {
    Boot();
    Accept();
    // One wait covers the menu too, since PlayUntil passes through other scenes until the named
    // one is active.
    ASSERT_TRUE(PlayUntil(content::kBenchmarkScene, 15.0));
    // Three seconds is well short of the half-way point at 6.5 s, so the check is still running
    // when the reboot comes.
    StepSeconds(3.0);
    EXPECT_FALSE(Detected());
    Reboot();  // the game is closed mid-check
    EXPECT_FALSE(Detected());
    ASSERT_TRUE(PlayUntil("Menu", 10.0));
    EXPECT_TRUE(PlayUntil(content::kBenchmarkScene, 5.0));
}

TEST_F(BenchmarkFlowTest, TheBonusGameIsAShellWithAWayBack) {
    Boot();
    Accept();
    ASSERT_TRUE(PlayUntil(content::kBenchmarkScene, 15.0));
    Step(2);
    GameObject* bonus = UiProbe::Find(content::kBenchmarkBonusButton);
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(UiProbe::Click(*bonus));
    ASSERT_TRUE(PlayUntil(content::kBonusGameScene, 3.0));
    GameObject* back = UiProbe::Find(content::kBonusGameMenuButton);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(UiProbe::Click(*back));
    ASSERT_TRUE(PlayUntil("Menu", 3.0));
    EXPECT_TRUE(PlayUntil(content::kBenchmarkScene, 5.0)) << "no verdict yet: the check runs again";
}

TEST_F(BenchmarkFlowTest, ASmallPhonePlaysTheCityAtTheLowestLevel) {
    // Both values are set before Boot() so that start-up and loading see them. The saved 3 makes
    // the 0 below proof that the level was lowered and not just left at a default.
    SystemInfo::OverrideMemory(2000);
    Settings().SetInt("quality", 3);
    Boot();
    Load("Game");
    // The -1 fallback tells a missing setting from a stored 0.
    EXPECT_EQ(Settings().GetInt("quality", -1), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    GameObject* camera = GameObject::Find(content::kMainCameraObject);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetComponent<Camera>()->farClipPlane, 300.f);
    // Level 0's preset: nearer fog and no window rows.
    EXPECT_NEAR(RenderSettings::fogEndDistance(), 190.f * 0.6f, 0.01f);
    // Counting all window renderers as well guards the test: with none found, zero shown would
    // pass without proving anything.
    int windows = 0, shown = 0;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
        if (r->gameObject().name != content::city::kWindowsObject) continue;
        ++windows;
        shown += r->enabled() ? 1 : 0;
    }
    EXPECT_GT(windows, 0);
    EXPECT_EQ(shown, 0);
    // An effect made later gets a quarter of its budget within a few seconds.
    auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->main.maxParticles = 400;
    StepSeconds(5.1);
    EXPECT_EQ(sparks->main.maxParticles, 100);

    QualitySettings::SetQualityLevel(3);  // the settings screen's ULTRA: from the next frame
    Step(1);
    // The fog end goes from 114 (190 times 0.6) back to the full 190.
    EXPECT_NEAR(RenderSettings::fogEndDistance(), 190.f, 0.01f);
    // Raising the level must bring back the original 400, not a figure worked out from the reduced
    // 100.
    EXPECT_EQ(sparks->main.maxParticles, 400);
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
        if (r->gameObject().name == content::city::kWindowsObject) {
            EXPECT_TRUE(r->enabled());
        }
    }
}
