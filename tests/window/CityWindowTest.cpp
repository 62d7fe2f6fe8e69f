// The generated city in a real window (Xvfb with Mesa's software GL under
// CI): a street-level and a rooftop view of the "Game" scene, captured and
// checked for a sky above the skyline, several colour bands below it and a
// modest number of draw calls. Set HEROCITY_SHOTS to a folder to keep the
// pictures.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/city/CityGlide.h"
#include "game/camera/PlayerCamera.h"
#include "content/city/StoryPoints.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/backend/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowShot.h"
#include "tests/window/WindowInput.h"

using namespace engine;

namespace {

constexpr int kNoDisplay = windowtest::kNoDisplay;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(300);

struct View {
    const char* file;
    Vec3 eye, lookAt;
};

int RenderCity(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City city test", failure);
    if (!w) return failure;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    engine.RunFrames(2, 1.0 / 60.0);
    Camera* cam = Camera::main();
    if (!cam) return 4;
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    // The views are placed by hand: the rig stops following the hero.
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    const Vec3 start = content::city::kStoryPoints.front().position;
    const View views[] = {
        {"street.png", start + Vec3{0, 1.7f, -30.f}, start + Vec3{0, 6.f, 40.f}},
        {"rooftop.png", start + Vec3{-40.f, 70.f, -90.f}, start + Vec3{30.f, 0.f, 60.f}},
    };
    std::ofstream stats(folder / "stats.txt");
    for (const View& v : views) {
        cam->transform().SetPositionAndRotation(v.eye, Quat::LookRotation(v.lookAt - v.eye));
        engine.RunFrames(150, 1.0 / 60.0);  // the stash wakes the sectors round the camera
        render.CaptureScreenshot((folder / v.file).string());
        engine.Frame(1.0 / 60.0);
        if (!render.lastScreenshotWritten()) return 5;
        stats << v.file << ' ' << render.lastStats().drawCalls << ' ' << render.lastStats().triangles << '\n';
    }
    return 0;
}

// The pixel as a colour.
Color At(const windowtest::RgbImage& img, int x, int yFromTop) {
    const uint8_t* p = img.At(x, yFromTop);
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}

}  // namespace

TEST(CityWindow, StreetAndRooftopShowSkyRoadsAndBuildings) {
    const windowtest::ShotFolder folder("herocity-city");
    test::ChildResult r = test::RunInChild([&] { return RenderCity(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);

    for (const char* file : {"street.png", "rooftop.png"}) {
        SCOPED_TRACE(file);
        windowtest::RgbImage img;
        ASSERT_TRUE(img.Load(folder / file));
        ASSERT_EQ(img.w, kWidth);
        // The sky: the top rows are bright and bluish.
        const Color sky = At(img, kWidth / 2, 2);
        EXPECT_GT(sky.b, sky.r) << "no blue sky above the skyline";
        EXPECT_GT(sky.b, 0.5f);
        // Below it the city: roads, pavements, walls, windows and paint.
        EXPECT_GE(img.ColourBands(kHeight / 3, kHeight), 8u);
    }
    std::ifstream in(folder / "stats.txt");
    std::string name;
    int drawCalls = 0;
    long long triangles = 0;
    while (in >> name >> drawCalls >> triangles) {
        EXPECT_LT(drawCalls, 300) << name;
        EXPECT_GT(triangles, 1000) << name;
    }
}
