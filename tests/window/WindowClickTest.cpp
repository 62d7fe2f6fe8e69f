// The demo canvas in a real window: mouse clicks sent as SDL events go
// through the input system and the UI's event system to the button, which
// counts them into its label. Runs in a child process, like the smoke test.
#include <gtest/gtest.h>

#include <chrono>

#include "content/scenes/BuildList.h"
#include "content/scenes/demo/DemoCanvas.h"
#include "content/scenes/demo/DemoScene.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowInput.h"

using namespace engine;

namespace {

constexpr int kWidth = 800, kHeight = 450;
constexpr int kClicks = 2;
constexpr auto kTimeout = std::chrono::seconds(240);

using windowtest::PushMouse;

int ClickInWindow() {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City click test");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    Engine& engine = w->engine();
    content::RegisterBuildList(engine);
    content::AddDemoToBuild(engine);
    engine.LoadSceneNow(engine.BuildIndexOf(content::kDemoSceneName));
    auto frame = [&] { w->Frame(); };
    for (int i = 0; i < 5; ++i) frame();
    GameObject* button = UiProbe::Find(content::kDemoClickButton);
    if (!button) return 4;
    auto [x, y] = w->ToWindow(UiProbe::ScreenCenter(*button));
    for (int i = 0; i < kClicks; ++i) {
        PushMouse(SDL_MOUSEMOTION, x, y);
        frame();
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        frame();
        frame();
    }
    Text* label = UiProbe::Get<Text>(content::kDemoClickLabel);
    if (!label) return 5;
    std::fprintf(stderr, "label after %d clicks: %s\n", kClicks, label->text.c_str());
    return label->text == "Clicks: 2" ? 0 : 1;
}

}  // namespace

TEST(WindowClick, MouseClicksInTheWindowCountOnTheDemoButton) {
    test::ChildResult r = test::RunInChild(ClickInWindow, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    EXPECT_EQ(r.exitCode, 0) << "see the label line above";
}
