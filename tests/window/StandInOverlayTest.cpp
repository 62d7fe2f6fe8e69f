// A stand-in full-screen ad in a real window: its "AD: format/placement"
// panel stays until the player clicks Close, and only then does the ad close.
// Runs in a child process, like the other window tests.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>

#include "engine/core/loop/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/backend/Window.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkModule.h"
#include "engine/sdk/StandInOverlay.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowInput.h"

using namespace engine;

namespace {

constexpr int kNoDisplay = 77;
constexpr int kWidth = 800, kHeight = 450;
constexpr auto kTimeout = std::chrono::seconds(240);

using windowtest::PushMouse;

int CloseTheAdPanel() {
    auto window = Window::Open(kWidth, kHeight, "Hero City stand-in overlay test");
    if (!window) return kNoDisplay;
    EngineOptions options;
    options.headless = false;
    Engine engine(options);
    auto& render = engine.RequireModule<RenderModule>();
    if (!render.AttachWindow(std::move(window))) return 3;
    Window& win = *render.window();
    auto& overlay = engine.RequireModule<StandInOverlay>();
    AdNetwork& direct = SdkModule::Get().direct();
    direct.script(AdFormat::Interstitial).thread = CallbackThread::Synchronous;
    direct.script(AdFormat::Interstitial).loadOutcomes = {0};
    direct.Load(AdFormat::Interstitial, "unit", {}, {});
    bool closed = false;
    AdShowCallbacks cb;
    cb.closed = [&] { closed = true; };
    direct.Show(AdFormat::Interstitial, "unit", "pause", cb);
    auto frame = [&] {
        win.PumpEvents();
        engine.Frame(1.0 / 60.0);
    };
    // The GUI takes the mouse only while its window has the keyboard focus;
    // other window tests may share the display.
    SDL_RaiseWindow(win.sdlWindow());
    SDL_SetWindowInputFocus(win.sdlWindow());
    for (int i = 0; i < 5 || (i < 200 && SDL_GetKeyboardFocus() != win.sdlWindow()); ++i) frame();
    if (!overlay.open() || overlay.text() != "AD: interstitial/pause") return 4;
    if (closed) return 5;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(win.sdlWindow(), &windowW, &windowH);
    // The Close button sits under the text, centred (see StandInOverlay.cpp).
    int x = windowW / 2;
    int y = static_cast<int>(windowH * 0.4f) + 60 * windowH / std::max(1, win.drawableHeight());
    for (int attempt = 0; attempt < 3 && overlay.open(); ++attempt) {
        // With the focus the GUI reads the real pointer: put it there too.
        SDL_WarpMouseInWindow(win.sdlWindow(), x, y);
        PushMouse(SDL_MOUSEMOTION, x, y);
        frame();
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        frame();
        frame();
    }
    std::fprintf(stderr, "overlay open after clicks: %d, ad closed: %d\n", overlay.open(), closed);
    return !overlay.open() && closed ? 0 : 1;
}

}  // namespace

TEST(StandInOverlay, TheAdPanelClosesWhenThePlayerClicksClose) {
    test::ChildResult r = test::RunInChild(CloseTheAdPanel, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    EXPECT_EQ(r.exitCode, 0) << "see the line above";
}
