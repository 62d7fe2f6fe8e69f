// The demo canvas in a real window: mouse clicks sent as SDL events go
// through the input system and the UI's event system to the button, which
// counts them into its label. Runs in a child process, like the smoke test.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>

#include "content/scenes/BuildList.h"
#include "content/scenes/DemoCanvas.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SdlMouse.h"

using namespace engine;

namespace {

constexpr int kNoDisplay = 77;
constexpr int kWidth = 800, kHeight = 450;
constexpr int kClicks = 2;
constexpr auto kTimeout = std::chrono::seconds(240);

using test::PushMouse;

int ClickInWindow() {
    auto window = Window::Open(kWidth, kHeight, "Hero City click test");
    if (!window) return kNoDisplay;
    EngineOptions options;
    options.headless = false;
    Engine engine(options);
    auto& render = engine.RequireModule<RenderModule>();
    if (!render.AttachWindow(std::move(window))) return 3;
    Window& win = *render.window();
    SdlScreen screen{win.drawableWidth(), win.drawableHeight(), 0, 0};
    SDL_GetWindowSize(win.sdlWindow(), &screen.windowWidth, &screen.windowHeight);
    auto& device = engine.RequireModule<InputModule>().system().AddSource(
        std::make_unique<SdlInputDevice>(screen, false));
    win.AddListener([&device](const SDL_Event& e) { device.HandleEvent(e); });
    content::RegisterBuildList(engine, {.demo = true});
    engine.LoadSceneNow(engine.BuildIndexOf("Menu"));  // the demo world is the menu's backdrop
    auto frame = [&] {
        win.PumpEvents();
        engine.Frame(1.0 / 60.0);
    };
    for (int i = 0; i < 5; ++i) frame();
    GameObject* button = UiProbe::Find(content::kDemoClickButton);
    if (!button) return 4;
    Vec2 c = UiProbe::ScreenCenter(*button);  // pixels from the bottom-left
    // window units, from the top-left
    int x = static_cast<int>(c.x * screen.windowWidth / screen.width);
    int y = static_cast<int>((screen.height - c.y) * screen.windowHeight / screen.height);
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
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    EXPECT_EQ(r.exitCode, 0) << "see the label line above";
}
