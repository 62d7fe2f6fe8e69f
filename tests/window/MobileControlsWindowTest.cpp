// The mobile-controls layer in a real window over the Game scene: a camera
// panel and a button placed under the layer, SDL mouse drags (a finger on a
// phone) move the panel's axes and a click presses the button, and the
// screenshot, taken with the button held, shows both outlines: the panel's
// white, the held button's yellow. Runs in a child process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/render/Screen.h"
#include "game/input/mobile/MobileControlKinds.h"
#include "game/input/mobile/MobileControls.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using namespace Game::CameraInput;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(240);
// Fractions of the screen from the top-left.
constexpr Vec2 kPanelAt{0.55f, 0.2f}, kPanelSize{0.3f, 0.4f};
constexpr Vec2 kButtonAt{0.3f, 0.25f}, kButtonSize{0.12f, 0.2f};

using windowtest::PushMouse;

int PlayLayer(const std::string& png) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City mobile controls test", failure);
    if (!w) return failure;
    auto frame = [&] { w->Frame(); };
    for (int i = 0; i < 30; ++i) frame();

    MobileControls& layer = MobileControls::Instance();
    auto* panel = static_cast<CameraPanel*>(
        layer.CreateMasterControl("LayerX", "LayerY", ControlType::CameraPanel, ControlSide::Right));
    if (!panel) return 4;
    panel->Side = ControlSide::Arbitrary;  // its own rectangle
    panel->Position = kPanelAt;
    panel->Size = kPanelSize;
    ButtonControl& button = layer.CreateButton(kButtonAt, kButtonSize, "LayerPress");
    frame();

    const Vec2 screen{float(Screen::width()), float(Screen::height())};
    auto windowPoint = [&](Vec2 at, Vec2 size) {  // the centre of a rectangle, in window units
        return std::pair<int, int>{int((at.x + size.x * 0.5f) * kWidth), int((at.y + size.y * 0.5f) * kHeight)};
    };
    auto [px, py] = windowPoint(kPanelAt, kPanelSize);
    PushMouse(SDL_MOUSEMOTION, px, py);
    frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, px, py);
    frame();
    float most = 0.f;
    for (int step = 1; step <= 6; ++step) {
        PushMouse(SDL_MOUSEMOTION, px + step * 12, py, true);
        frame();
        most = std::max(most, layer.GetAxis("LayerX"));
    }
    const bool owned = panel->TouchIndex >= 0;
    PushMouse(SDL_MOUSEBUTTONUP, px + 72, py);
    frame();
    frame();
    const float after = layer.GetAxis("LayerX");
    std::fprintf(stderr, "panel drag: owned %d, LayerX up to %.3f, %.3f after release (screen %.0f x %.0f)\n", owned,
                 most, after, screen.x, screen.y);
    if (!owned || most <= 0.5f || after != 0.f) return 5;

    auto [bx, by] = windowPoint(kButtonAt, kButtonSize);
    PushMouse(SDL_MOUSEMOTION, bx, by);
    frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, bx, by);
    frame();
    const bool down = layer.GetButtonDown("LayerPress") || button.Operations == 1;
    frame();
    const bool held = layer.GetButton("LayerPress");
    w->render().CaptureScreenshot(png);
    frame();
    PushMouse(SDL_MOUSEBUTTONUP, bx, by);
    frame();
    frame();
    const bool released = !layer.GetButton("LayerPress");
    std::fprintf(stderr, "button: down %d, held %d, released %d\n", down, held, released);
    if (!down || !held || !released) return 6;
    if (!w->render().lastScreenshotWritten()) return 7;
    return 0;
}

}  // namespace

TEST(MobileControlsWindow, MouseDragsThePanelAndPressesTheButtonAndBothOutlinesShow) {
    windowtest::WindowShot shot("herocity-mobile-controls", "mobile.png", PlayLayer, kTimeout);
    const test::ChildResult& r = shot.result;
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
    ASSERT_TRUE(shot.loaded()) << "the screenshot is not a readable PNG";

    // A pixel of the given kind within 3 px of the middle of a rectangle's top edge.
    auto edgeHas = [&](Vec2 at, Vec2 size, auto match) {
        const int x = int((at.x + size.x * 0.5f) * shot.width), y = int(at.y * shot.height);
        for (int dy = -3; dy <= 3; ++dy)
            if (const unsigned char* p = shot.At(x, y + dy); match(p)) return true;
        return false;
    };
    auto white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; };
    EXPECT_TRUE(edgeHas(kPanelAt, kPanelSize, white)) << "the panel's outline";
    EXPECT_TRUE(edgeHas(kButtonAt, kButtonSize, yellow)) << "the held button's outline";
}
