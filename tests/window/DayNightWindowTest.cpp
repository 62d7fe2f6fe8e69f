// One street of the "Game" city in a real window by day, at dusk and at
// night: the day shows its clouds over a bright street, dusk a warmer and
// dimmer one, the night a dark street with lit windows under stars. Set
// HEROCITY_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "content/city/StoryPoints.h"
#include "content/city/CityGlide.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/PlayerCamera.h"
#include "game/foundation/world/DayNightManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using Game::GlobalComponent::DayNightManager;
using Game::GlobalComponent::LightingModes;

namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(300);
constexpr double kFastFrame = 0.25;  // s: big frames move the sun on quickly

struct Shot {
    const char* file;
    float untilAngle;  // the sun's angle to reach first
};
const Shot kShots[] = {{"day.png", 70.f}, {"dusk.png", 168.f}, {"night.png", 250.f}};

int RenderDay(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City day and night", failure);
    if (!w) return failure;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    engine.RunFrames(2, 1.0 / 60.0);
    Camera* cam = Camera::main();
    DayNightManager* sky = DayNightManager::Instance();
    if (!cam || !sky) return 4;
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    if (GameObject* hud = GameObject::Find("UI/Canvas")) hud->SetActive(false);  // the street, not the controls
    sky->secondsInDay = 60.f;
    engine.RunFrames(140, 1.0 / 60.0);  // the cloud spawner fills its pool one a frame, then launches
    // Down the first quest's street from above the parked cars, looking up over the roofs.
    const Vec3 start = content::city::kStoryPoints.front().position;
    const Vec3 eye = start + Vec3{0, 6.f, -30.f}, at = start + Vec3{0, 60.f, 45.f};
    std::ofstream stats(folder / "stats.txt");
    for (const Shot& s : kShots) {
        for (int i = 0; i < 400 && sky->SunAngle < s.untilAngle; ++i) engine.RunFrames(1, kFastFrame);
        cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at - eye));
        engine.RunFrames(30, 1.0 / 60.0);  // the stash wakes the sectors round the camera
        render.CaptureScreenshot((folder / s.file).string());
        engine.Frame(1.0 / 60.0);
        if (!render.lastScreenshotWritten()) return 5;
        stats << s.file << ' ' << int(DayNightManager::PhaseOf(sky->SunAngle)) << '\n';
    }
    return 0;
}

struct Look {
    float streetLuma = 0;  // mean over the lower half
    int warm = 0;          // lit-window pixels in the lower half
    int dark = 0;          // near-black pixels in the lower half (unlit walls)
    int points = 0;        // pale points in the upper third (stars, cloud tops)
};

Look Measure(const windowtest::RgbImage& img) {
    Look l;
    double sum = 0;
    int n = 0;
    for (int y = img.h / 2; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.At(x, y);
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++n;
            if (p[0] > 170 && p[1] > 120 && p[0] > p[2] + 50) ++l.warm;
            if (p[0] < 40 && p[1] < 40 && p[2] < 50) ++l.dark;
        }
    l.streetLuma = float(sum / n);
    for (int y = 0; y < img.h / 3; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.At(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++l.points;
        }
    return l;
}

}  // namespace

TEST(DayNightWindow, StreetByDayAtDuskAndAtNight) {
    const windowtest::ShotFolder folder("herocity-daynight");
    test::ChildResult r = test::RunInChild([&] { return RenderDay(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);

    std::ifstream in(folder / "stats.txt");
    std::string name;
    int phase = 0;
    std::vector<int> phases;
    while (in >> name >> phase) phases.push_back(phase);
    EXPECT_EQ(phases, (std::vector<int>{int(LightingModes::Day), int(LightingModes::DawnDusk), int(LightingModes::Night)}));

    Look looks[3];
    for (int i = 0; i < 3; ++i) {
        windowtest::RgbImage img;
        ASSERT_TRUE(img.Load(folder / kShots[i].file)) << kShots[i].file;
        looks[i] = Measure(img);
        std::printf("%s: street luma %.1f, warm %d, dark %d, pale points %d\n", kShots[i].file, looks[i].streetLuma,
                    looks[i].warm, looks[i].dark, looks[i].points);
    }
    const Look &day = looks[0], &dusk = looks[1], &night = looks[2];
    // Dusk dims the street; the night darkens its walls (the lit windows
    // make up for much of the brightness, so the mean is no measure there).
    EXPECT_GT(day.streetLuma, dusk.streetLuma + 10.f);
    EXPECT_GT(night.dark, 2 * day.dark + 1000) << "no dark walls at night";
    EXPECT_GT(night.warm, day.warm + 1000) << "no lit windows at night";
    EXPECT_GT(night.warm, dusk.warm + 1000) << "the windows are lit before the night";
}
