// The quality levels and the first-run check in a real window: the device
// check half-way (bar, percentage, memory), the menu's graphics panel after
// two taps on its next arrow from LOW, and one street of the city at level 0
// and at level 3. Set HEROCITY_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "content/Startup.h"
#include "content/city/CityGlide.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/benchmark/BenchmarkScene.h"
#include "content/scenes/menu/QualitySettingsPanel.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/camera/PlayerCamera.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstRun.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using windowtest::PushMouse;

namespace {

// Each test plays one render function in a child process and judges what it leaves behind. The
// child opens a window, runs a fixed number of frames, writes the values it read from the UI or
// settings into a text file, and takes its pictures through Capture. The two sides share nothing
// but the shot folder and the exit code: 0 for done, kNoDisplay for a skip, 3 for an engine
// without a window, 4 for a missing object and 5 for an unwritten picture. The parent therefore
// checks the code before it opens a file.
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(300);
constexpr double kFrame = 1.0 / 60.0;

// The request has to come before the frame and the answer be read after it, since the picture is
// made while that frame runs. The result is an exit code, so callers can return it as it is.
int Capture(windowtest::WindowedEngine& w, const std::filesystem::path& file) {
    w.render().CaptureScreenshot(file.string());
    w.Frame();
    return w.render().lastScreenshotWritten() ? 0 : 5;
}

// The check started straight away and stopped 6 s in.
int RenderBenchmark(const std::filesystem::path& folder) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City device check");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    content::StartUp(w->engine());
    w->engine().LoadSceneNow(w->engine().BuildIndexOf(content::kBenchmarkScene));
    // 360 frames for 6 s is 60 to the second. Another count moves the percentage, which the test
    // holds between 40 and 52.
    for (int i = 0; i < 360; ++i) w->Frame();
    auto* percent = UiProbe::Get<Text>(content::kBenchmarkPercent);
    auto* memory = UiProbe::Get<Text>(content::kBenchmarkMemoryText);
    auto* bar = UiProbe::Get<Slider>(content::kBenchmarkProgress);
    if (!percent || !memory || !bar) return 4;
    // One value a line, in the order the test indexes them: percentage, memory, bar. The unnamed
    // stream closes at the end of this statement, so the file is complete before the capture.
    std::ofstream(folder / "benchmark.txt") << percent->text << '\n' << memory->text << '\n'
                                            << bar->normalizedValue() << '\n';
    return Capture(*w, folder / "benchmark.png");
}

// Two taps on the next arrow from LOW, through the window's mouse.
int RenderSettingsScreen(const std::filesystem::path& folder) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City graphics settings");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    content::StartUp(w->engine());
    test::SkipFirstRunBenchmark();
    // Level 0 is stored before the menu loads, so that the panel comes up at LOW; the first line
    // of settings.txt checks that it did.
    StoredSettings::Current().SetInt("quality", 0);
    w->engine().LoadSceneNow(w->engine().BuildIndexOf("Menu"));
    for (int i = 0; i < 5; ++i) w->Frame();
    GameObject* next = UiProbe::Find(content::kQualityNext);
    auto* level = UiProbe::Get<Text>(content::kQualityText);
    if (!next || !level) return 4;
    std::ofstream out(folder / "settings.txt");
    out << level->text << '\n';
    auto [x, y] = w->ToWindow(UiProbe::ScreenCenter(*next));
    // One tap is a move, a press and a release, each followed by a frame so that the UI meets them
    // one at a time. Two taps go from level 0 over 1 to 2, which is HIGH.
    for (int i = 0; i < 2; ++i) {
        PushMouse(SDL_MOUSEMOTION, x, y);
        w->Frame();
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        w->Frame();
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        w->Frame();
        w->Frame();
    }
    const std::string markers = std::string(content::kQualityMarkers);
    out << level->text << '\n';
    for (const char* m : {"Low", "Medium", "High", "Ultra"}) {
        // A marker that is not found is written as 0, just like an inactive one, so the test's
        // "High 1" also proves that the marker exists.
        GameObject* go = GameObject::Find(markers + m);
        out << m << ' ' << (go && go->activeInHierarchy() ? 1 : 0) << '\n';
    }
    // The stored value and the live level are written side by side: "2 2" means the taps reached
    // both. The fallback of -1 keeps a missing key apart from level 0.
    out << StoredSettings::Current().GetInt("quality", -1) << ' ' << QualitySettings::GetQualityLevel() << '\n';
    out.close();
    return Capture(*w, folder / "settings.png");
}

// The first quest's street on a 2000 MB phone (level 0), then at level 3.
int RenderStreet(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City quality levels", failure,
                                  [](Engine&) { SystemInfo::OverrideMemory(2000); });
    if (!w) return failure;
    Engine& engine = w->engine();
    engine.RunFrames(2, kFrame);
    Camera* cam = Camera::main();
    if (!cam) return 4;
    // The glide and the camera rig are switched off so that neither moves the camera away from the
    // pose set below.
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    if (GameObject* hud = GameObject::Find("UI/Canvas")) hud->SetActive(false);  // the street, not the controls
    const Vec3 start = content::city::kStoryPoints.front().position;
    // The view runs from 30 m behind and 6 m up to 60 m ahead and 20 m up: a rise of 14 m over 90
    // m, or about 9 degrees upwards.
    const Vec3 eye = start + Vec3{0, 6.f, -30.f}, at = start + Vec3{0, 20.f, 60.f};
    std::ofstream out(folder / "street.txt");
    for (int level : {0, 3}) {
        // Level 0 is not set by hand. It has to follow from the 2000 MB given at the start, and
        // the "0 " in street.txt checks that.
        if (level != 0) QualitySettings::SetQualityLevel(level);
        // Both levels need exactly the same pose, because the test compares the two pictures pixel
        // by pixel.
        cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at - eye));
        engine.RunFrames(30, kFrame);  // the stash wakes the sectors round the camera
        out << QualitySettings::GetQualityLevel() << ' ' << RenderSettings::fogEndDistance() << '\n';
        if (int r = Capture(*w, folder / ("street-q" + std::to_string(level) + ".png"))) return r;
    }
    return 0;
}

// A child that ran out of time or did not exit by itself becomes -1, which fails the callers'
// check for 0 and is not taken for a skip.
int RunChild(const std::function<int()>& play) {
    test::ChildResult r = test::RunInChild(play, kTimeout);
    if (!r.finished || !r.exited) return -1;
    return r.exitCode;
}

// A file that cannot be opened gives an empty list, which the callers' size or content checks then
// reject. A closing line break adds no empty entry.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(QualityWindow, TheDeviceCheckHalfWayShowsItsBarPercentAndMemory) {
    const windowtest::ShotFolder folder("herocity-quality-bench");
    const int code = RunChild([&] { return RenderBenchmark(folder.path()); });
    if (code == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(code, 0);
    const std::vector<std::string> lines = Lines(folder / "benchmark.txt");
    ASSERT_EQ(lines.size(), 3u);
    // atoi stops at the first character that is no digit, so "46%" reads as 46; a text without a
    // leading number reads as 0 and fails the lower bound.
    const int percent = std::atoi(lines[0].c_str());
    EXPECT_GE(percent, 40) << lines[0];
    EXPECT_LE(percent, 52) << lines[0];
    EXPECT_NE(lines[1].find(" MB"), std::string::npos);
    windowtest::RgbImage img;
    ASSERT_TRUE(img.Load(folder / "benchmark.png"));
    EXPECT_GT(img.ColourBands(0, img.h), 6u) << "a blank picture";
}

TEST(QualityWindow, TwoTapsOnNextFromLowShowHigh) {
    const windowtest::ShotFolder folder("herocity-quality-settings");
    const int code = RunChild([&] { return RenderSettingsScreen(folder.path()); });
    if (code == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(Lines(folder / "settings.txt"),
              (std::vector<std::string>{"LOW", "HIGH", "Low 0", "Medium 0", "High 1", "Ultra 0", "2 2"}));
}

TEST(QualityWindow, OneStreetAtLevelZeroAndThree) {
    const windowtest::ShotFolder folder("herocity-quality-street");
    const int code = RunChild([&] { return RenderStreet(folder.path()); });
    if (code == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(code, 0);
    const std::vector<std::string> lines = Lines(folder / "street.txt");
    ASSERT_EQ(lines.size(), 2u);
    // The space belongs to the check: it ends the number, so a level of 30 would not pass for 3.
    // The fog distance behind it is not compared.
    EXPECT_EQ(lines[0].substr(0, 2), "0 ");
    EXPECT_EQ(lines[1].substr(0, 2), "3 ");
    windowtest::RgbImage low, ultra;
    ASSERT_TRUE(low.Load(folder / "street-q0.png"));
    ASSERT_TRUE(ultra.Load(folder / "street-q3.png"));
    ASSERT_EQ(low.rgb.size(), ultra.rgb.size());
    // The nearer fog washes out more of the street: more pixels change than noise would.
    size_t changed = 0;
    for (size_t i = 0; i + 2 < low.rgb.size(); i += 3) {
        const int d = std::abs(low.rgb[i] - ultra.rgb[i]) + std::abs(low.rgb[i + 1] - ultra.rgb[i + 1]) +
                      std::abs(low.rgb[i + 2] - ultra.rgb[i + 2]);
        // The three channel differences are added up: 10 + 10 + 10 = 30 does not count as a
        // change, 10 + 10 + 11 does.
        if (d > 30) ++changed;
    }
    std::printf("street: %zu of %d pixels differ between level 0 and 3\n", changed, low.w * low.h);
    // More than one pixel in twenty must change; at 640 x 360 that is more than 11520 of 230400.
    EXPECT_GT(changed, size_t(low.w * low.h / 20));
}
