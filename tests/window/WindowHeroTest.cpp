// The hero in the "Game" scene in a real window: SDL key events (W, W with
// Left Shift, Space) and SDL mouse drags on the on-screen move stick move
// it. It walks, goes faster sprinting, jumps and lands, stays in the
// camera's frame throughout, and a screenshot shows it in the street.
// Runs in a child process, like the other window tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/game/hud/GameControls.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);

using windowtest::PushKey;
using windowtest::PushMouse;

class HeroRun {
public:
    explicit HeroRun(windowtest::WindowedEngine& w) : w_(w) {}

    // Runs `frames` frames; false once the hero left the camera's frame.
    bool Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            w_.Frame();
            if (!InFrame()) {
                std::fprintf(stderr, "the hero left the frame at frame %d\n", Time::frameCount());
                return false;
            }
        }
        return true;
    }
    Game::Character::Player* hero() const {
        auto* players = Game::Character::PlayerManager::TryInstance();
        return players ? players->Player.get() : nullptr;
    }
    Vec3 Position() const { return hero()->transform().position(); }
    float Horizontal(Vec3 a, Vec3 b) const { return Vec3(b.x - a.x, 0.f, b.z - a.z).magnitude(); }
    // The hero's chest on screen, in front of the camera.
    bool InFrame() const {
        Camera* cam = Camera::main();
        if (!cam || !hero()) return false;
        const Vec3 p = cam->WorldToScreenPoint(Position() + Vec3(0.f, 1.2f, 0.f));
        return p.z > 0.f && p.x >= 0.f && p.x <= float(Screen::width()) && p.y >= 0.f && p.y <= float(Screen::height());
    }

private:
    windowtest::WindowedEngine& w_;
};

int PlayHero(const std::string& png) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City hero test", failure);
    if (!w) return failure;
    HeroRun run(*w);
    for (int i = 0; i < 60; ++i) w->Frame();  // the hero settles, the panel fades in
    if (!run.hero() || !run.InFrame()) return 4;

    // W: walking.
    PushKey(SDL_KEYDOWN, SDLK_w);
    if (!run.Frames(30)) return 5;
    Vec3 a = run.Position();
    if (!run.Frames(60)) return 5;
    const float walked = run.Horizontal(a, run.Position());
    // W with Left Shift: sprinting.
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
    if (!run.Frames(30)) return 6;
    a = run.Position();
    if (!run.Frames(60)) return 6;
    const float sprinted = run.Horizontal(a, run.Position());
    PushKey(SDL_KEYUP, SDLK_LSHIFT);
    PushKey(SDL_KEYUP, SDLK_w);
    if (!run.Frames(45)) return 7;
    std::fprintf(stderr, "one second walking: %.2f m, sprinting: %.2f m\n", walked, sprinted);
    if (walked < 1.f || sprinted < walked * 1.2f) return 8;

    // Space: a jump and its landing.
    const float ground = run.Position().y;
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    w->Frame();
    w->Frame();
    PushKey(SDL_KEYUP, SDLK_SPACE);
    float top = ground;
    bool left = false, landed = false;
    for (int i = 0; i < 240 && !landed; ++i) {
        if (!run.Frames(1)) return 9;
        top = std::max(top, run.Position().y);
        const bool onGround = run.hero()->animController.get()->AnimOnGround;
        left = left || !onGround;
        landed = left && onGround;
    }
    std::fprintf(stderr, "jump: up %.2f m, landed %d at %.2f m\n", top - ground, landed, run.Position().y - ground);
    if (!left || top < ground + 1.f || !landed || std::abs(run.Position().y - ground) > 0.3f) return 10;
    if (!run.Frames(30)) return 10;

    // A finger (the mouse) drags the move stick up and holds it there.
    GameObject* stick = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/MoveJoystick");
    if (!stick) return 11;
    auto [sx, sy] = w->ToWindow(UiProbe::ScreenCenter(*stick));
    PushMouse(SDL_MOUSEMOTION, sx, sy);
    w->Frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, sx, sy);
    w->Frame();
    for (int step = 1; step <= 4; ++step) {
        PushMouse(SDL_MOUSEMOTION, sx, sy - step * 40, true);
        w->Frame();
    }
    a = run.Position();
    if (!run.Frames(60)) return 12;
    const float dragged = run.Horizontal(a, run.Position());
    w->render().CaptureScreenshot(png);  // mid-stride, the stick held up
    w->Frame();
    PushMouse(SDL_MOUSEBUTTONUP, sx, sy - 160);
    if (!run.Frames(30)) return 12;
    std::fprintf(stderr, "one second on the stick: %.2f m\n", dragged);
    if (dragged < 1.f) return 13;
    if (!w->render().lastScreenshotWritten()) return 14;
    return 0;
}

}  // namespace

TEST(WindowHero, KeysAndTheStickMoveTheHeroAndTheCameraKeepsItInFrame) {
    windowtest::WindowShot shot("herocity-hero", "hero.png", PlayHero, kTimeout);
    const test::ChildResult& r = shot.result;
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
    ASSERT_TRUE(shot.loaded()) << "the screenshot is not a readable PNG";

    // The hero's red suit shows in the middle third of the picture.
    int suit = 0;
    for (int y = shot.height / 6; y < shot.height * 5 / 6; ++y)
        for (int x = shot.width / 3; x < shot.width * 2 / 3; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (p[0] > 140 && p[1] < 70 && p[2] < 70) ++suit;
        }
    EXPECT_GT(suit, 150) << "red suit pixels in the middle of the picture";
}
