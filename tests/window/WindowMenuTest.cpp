// The menu's way to the level list in a real window, by mouse: Play, the
// career, a sky, then the list opened on the page of the furthest level
// (seven reached: the second page, level 7 marked), and level 7 on to the
// robot shop with its garage. Set HEROCITY_SHOTS to a folder to keep the
// pictures of the mode panel, the level list and the shop. The open world
// entered by day and at night: the night's city is darker.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Startup.h"
#include "content/scenes/menu/MenuBackdrop.h"
#include "content/scenes/menu/MenuFlowPanels.h"
#include "content/scenes/menu/MenuScene.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/render/RenderModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/events/UiProbe.h"
#include "game/foundation/profile/Preferences.h"
#include "game/ui/menus/LevelSelection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FirstRun.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using windowtest::PushMouse;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr auto kTimeout = std::chrono::seconds(300);

bool Tap(windowtest::WindowedEngine& w, const std::string& path) {
    GameObject* b = UiProbe::Find(path);
    if (!b || !b->activeInHierarchy()) return false;
    auto [x, y] = w.ToWindow(UiProbe::ScreenCenter(*b));
    PushMouse(SDL_MOUSEMOTION, x, y);
    w.Frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    w.Frame();
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    w.Frame();
    w.Frame();
    return true;
}

int Capture(windowtest::WindowedEngine& w, const std::filesystem::path& file) {
    for (int i = 0; i < 30; ++i) w.Frame();  // the panel's fade-in is over
    w.render().CaptureScreenshot(file.string());
    w.Frame();
    return w.render().lastScreenshotWritten() ? 0 : 5;
}

bool Shown(const std::string& path) {
    GameObject* g = UiProbe::Find(path);
    return g && g->activeInHierarchy();
}

int PlayToTheLevelList(const std::filesystem::path& folder) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City menu");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    content::StartUp(w->engine());
    test::SkipFirstRunBenchmark();
    Preferences::ResetInstance();
    StoredSettings::Current().SetInt("levelUnlock 1", 7);
    w->engine().LoadSceneNow(w->engine().BuildIndexOf("Menu"));
    for (int i = 0; i < 5; ++i) w->Frame();
    const std::string flow = std::string(content::kMenuFlowCanvas) + "/";
    std::ofstream out(folder / "menu.txt");
    if (!Tap(*w, content::kMenuPlayButton)) return 6;
    out << Shown(flow + "ModePanel") << '\n';
    if (int r = Capture(*w, folder / "menu-modes.png")) return r;
    if (!Tap(*w, flow + "ModePanel/Career")) return 7;
    out << Shown(flow + "SkyPanel") << '\n';
    if (!Tap(*w, flow + "SkyPanel/Day")) return 8;
    out << Shown(flow + "LevelPanel") << '\n';
    auto* list = UiProbe::Get<LevelSelection>(flow + "LevelPanel");
    if (!list) return 9;
    out << list->selectLevel << ' ' << list->rectTransformValue << '\n';
    out << Shown(flow + "LevelPanel/View/Content/Level7/Selected") << ' '
        << Shown(flow + "LevelPanel/View/Content/Level8/Lock") << '\n';
    if (int r = Capture(*w, folder / "menu-levels.png")) return r;
    if (!Tap(*w, flow + "LevelPanel/View/Content/Level7")) return 10;  // the marked one: its marker takes the tap
    out << Shown(flow + "ShopPanel") << ' ' << Shown(content::kMenuGarageAnimations) << '\n';
    out.close();
    return Capture(*w, folder / "menu-shop.png");
}

// Play, the open world and `sky` by mouse, then the city a second after it
// is up, captured into `file`.
int PlayIntoTheCity(const std::filesystem::path& file, const char* sky) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City menu");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    content::StartUp(w->engine());
    test::SkipFirstRunBenchmark();
    Preferences::ResetInstance();
    StoredSettings::Current().SetString("PPAccepted", "Yes");
    w->engine().LoadSceneNow(0);  // the start-up scene's services keep the sky for the city
    w->Frame();
    w->engine().LoadSceneNow(w->engine().BuildIndexOf("Menu"));
    for (int i = 0; i < 5; ++i) w->Frame();
    const std::string flow = std::string(content::kMenuFlowCanvas) + "/";
    if (!Tap(*w, content::kMenuPlayButton)) return 6;
    if (!Tap(*w, flow + "ModePanel/Open world")) return 7;
    if (!Tap(*w, flow + "SkyPanel/" + sky)) return 8;
    for (int i = 0; i < 3000 && SceneManager::GetActiveScene().name() != "Game"; ++i) w->Frame();
    if (SceneManager::GetActiveScene().name() != "Game") return 9;
    for (int i = 0; i < 60; ++i) w->Frame();
    return Capture(*w, file);
}

// The mean of the three channels over rows [from, to).
double Brightness(const windowtest::RgbImage& img, int from, int to) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = size_t(from) * size_t(img.w) * 3; i < size_t(to) * size_t(img.w) * 3 && i < img.rgb.size(); ++i, ++n)
        sum += img.rgb[i];
    return n ? sum / double(n) : 0.0;
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(WindowMenu, ClicksGoFromTheMenuThroughModeAndSkyToTheLevelList) {
    const windowtest::ShotFolder folder("herocity-menu-flow");
    test::ChildResult r = test::RunInChild([&] { return PlayToTheLevelList(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited);
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(Lines(folder / "menu.txt"), (std::vector<std::string>{"1", "1", "1", "6 1800", "1 1", "1 1"}));
    windowtest::RgbImage img;
    ASSERT_TRUE(img.Load(folder / "menu-levels.png"));
    EXPECT_GT(img.ColourBands(0, img.h), 4u) << "a blank picture";
}

TEST(WindowMenu, TheNightSkyChosenInTheMenuDarkensTheCity) {
    const windowtest::ShotFolder folder("herocity-menu-sky");
    windowtest::RgbImage pictures[2];
    const char* skies[] = {"Day", "Night"};
    for (int i = 0; i < 2; ++i) {
        const std::filesystem::path file = folder / (std::string("game-") + skies[i] + ".png");
        test::ChildResult r = test::RunInChild([&] { return PlayIntoTheCity(file, skies[i]); }, kTimeout);
        ASSERT_TRUE(r.finished && r.exited) << skies[i];
        if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
        ASSERT_EQ(r.exitCode, 0) << skies[i];
        ASSERT_TRUE(pictures[i].Load(file)) << skies[i];
    }
    // The streets (below the top third, where the lit windows glow at night)
    // are much darker at night.
    const int h = pictures[0].h;
    EXPECT_LT(Brightness(pictures[1], h / 3, h), Brightness(pictures[0], h / 3, h) * 0.7);
}
