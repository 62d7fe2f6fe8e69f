// The Game scene's on-screen controls in a real window: SDL mouse events
// (a finger on a phone) drag the on-foot stick and hold the jump button,
// the W key mixes in through the key map, and a screenshot shows the panel.
// Runs in a child process, like the click test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/game/hud/GameControls.h"
#include "engine/input/Input.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(240);

using windowtest::PushKey;
using windowtest::PushMouse;

int PlayControls(const std::string& png) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City controls test", failure);
    if (!w) return failure;
    RenderModule& render = w->render();
    auto frame = [&] { w->Frame(); };
    for (int i = 0; i < 30; ++i) frame();  // the panel fades in
    GameObject* stick = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/MoveJoystick");
    GameObject* jump = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/Jump");
    if (!stick || !jump) return 4;

    auto [sx, sy] = w->ToWindow(UiProbe::ScreenCenter(*stick));
    PushMouse(SDL_MOUSEMOTION, sx, sy);
    frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, sx, sy);
    frame();
    for (int step = 1; step <= 4; ++step) {
        PushMouse(SDL_MOUSEMOTION, sx, sy - step * 40, true);
        frame();
    }
    float vertical = Input::GetAxis("Vertical");
    render.CaptureScreenshot(png);  // the stick held up
    frame();
    PushMouse(SDL_MOUSEBUTTONUP, sx, sy - 160);
    frame();
    frame();
    std::fprintf(stderr, "stick dragged up: Vertical %.3f, after release %.3f\n", vertical, Input::GetAxis("Vertical"));
    if (vertical != 1.f || Input::GetAxis("Vertical") != 0.f) return 5;

    auto [jx, jy] = w->ToWindow(UiProbe::ScreenCenter(*jump));
    PushMouse(SDL_MOUSEMOTION, jx, jy);
    frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, jx, jy);
    PushKey(SDL_KEYDOWN, SDLK_w);
    for (int i = 0; i < 4; ++i) frame();
    bool held = Input::GetButton("Jump");
    float walk = Input::GetAxis("Vertical");
    PushMouse(SDL_MOUSEBUTTONUP, jx, jy);
    PushKey(SDL_KEYUP, SDLK_w);
    frame();
    frame();
    std::fprintf(stderr, "jump held %d with W: Vertical %.3f; released %d\n", held, walk, Input::GetButton("Jump"));
    if (!held || walk != 1.f || Input::GetButton("Jump")) return 6;
    if (!render.lastScreenshotWritten()) return 7;
    return 0;
}

}  // namespace

TEST(WindowControls, MouseDragsTheStickAndHoldsJumpAndTheScreenshotShowsThePanel) {
    windowtest::WindowShot shot("herocity-controls", "controls.png", PlayControls, kTimeout);
    const test::ChildResult& r = shot.result;
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
    ASSERT_TRUE(shot.loaded()) << "the screenshot is not a readable PNG";

    // The stick's base (a light disc over the scene) shows at its place,
    // in the reference layout of 1920 x 1080.
    float scale = float(shot.height) / 1080.f;
    int cx = int(content::kMoveStickCentre.x * scale), cy = int(content::kMoveStickCentre.y * scale);
    float base = shot.Luma(cx + int(90.f * scale), cy);  // on the base disc, beside the thumb
    // Beside the base, inside the stick's nearly clear zone: the same scene
    // without the disc over it (the hero's view fills the screen's middle).
    float empty = shot.Luma(cx - int(160.f * scale), cy);
    EXPECT_GT(base, empty + 10.f) << "base " << base << " background " << empty;
}
