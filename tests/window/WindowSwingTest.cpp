// The swing in the "Game" scene in a real window: the swing key (E) held for
// a few seconds and released. The hero leaves the pavement, rises on a drawn
// rope with the camera in its Fly state, is released and lands well away
// from where it stood; a screenshot is taken mid-swing. Runs in a child
// process, like the other window tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/rope/Swing.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using Game::Character::CharacterController::AnimationController;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr int kHoldFrames = 180;  // 3 s of the swing key
constexpr int kShotFrame = 75;    // into the hold: the hero hangs on the rope
constexpr auto kTimeout = std::chrono::seconds(300);

struct SwingReport {
    float rise = 0.f;
    float travelled = 0.f;
    bool leftGround = false, ropeDrawn = false, flyCamera = false, landed = false;
};

int PlaySwing(const std::string& png, SwingReport& report) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City swing test", failure);
    if (!w) return failure;
    for (int i = 0; i < 60; ++i) w->Frame();  // the hero settles
    auto* players = Game::Character::PlayerManager::TryInstance();
    Game::Character::Player* hero = players ? players->Player.get() : nullptr;
    if (!hero) return 4;
    AnimationController* controller = hero->animController.get();
    auto* swing = hero->GetComponent<Game::Character::Swing>();
    PlayerCamera* camera = PlayerCamera::Instance();
    if (!controller || !swing || !camera) return 5;

    const Vec3 start = hero->transform().position();
    windowtest::PushKey(SDL_KEYDOWN, SDLK_e);
    for (int i = 0; i < kHoldFrames; ++i) {
        w->Frame();
        const Vec3 at = hero->transform().position();
        report.rise = std::max(report.rise, at.y - start.y);
        report.leftGround = report.leftGround || !controller->AnimOnGround;
        const LineRenderer* line = swing->lineRenderer.get();
        report.ropeDrawn = report.ropeDrawn || (line && line->enabled() && line->positionCount() > 0);
        report.flyCamera = report.flyCamera || camera->cameraTransition == CameraTransition::Fly;
        if (i == kShotFrame) {
            w->render().CaptureScreenshot(png);
            std::fprintf(stderr, "mid-swing shot: hero %.1f m up, rope of %d points, swing state %d\n", at.y - start.y,
                         line ? line->positionCount() : -1, int(controller->swingState));
        }
    }
    windowtest::PushKey(SDL_KEYUP, SDLK_e);
    bool airborne = true;
    for (int i = 0; i < 600 && airborne; ++i) {
        w->Frame();
        airborne = !controller->AnimOnGround;
    }
    for (int i = 0; i < 30; ++i) w->Frame();
    const Vec3 end = hero->transform().position();
    report.landed = !airborne;
    report.travelled = Vec3(end.x - start.x, 0.f, end.z - start.z).magnitude();
    std::fprintf(stderr, "swing: left the ground %d, rose %.1f m, rope %d, fly camera %d, landed %d, %.1f m away\n",
                 report.leftGround, report.rise, report.ropeDrawn, report.flyCamera, report.landed,
                 report.travelled);
    if (!w->render().lastScreenshotWritten()) return 6;
    if (!report.leftGround || report.rise < 3.f || !report.ropeDrawn || !report.flyCamera) return 7;
    if (!report.landed || report.travelled < 15.f) return 8;
    return 0;
}

}  // namespace

TEST(WindowSwing, HoldingTheSwingKeySwingsTheHeroAcrossTheStreet) {
    windowtest::WindowShot shot(
        "herocity-swing", "swing.png",
        [](const std::string& png) {
            SwingReport report;
            return PlaySwing(png, report);
        },
        kTimeout);
    const test::ChildResult& r = shot.result;
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
    ASSERT_TRUE(shot.loaded()) << "the screenshot is not a readable PNG";

    // Not blank: the hero's red suit, and clearly light and dark parts (sky,
    // street, walls).
    int suit = 0, bright = 0, dark = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (p[0] > 140 && p[1] < 70 && p[2] < 70) ++suit;
            const int sum = p[0] + p[1] + p[2];
            if (sum > 600) ++bright;
            if (sum < 200) ++dark;
        }
    EXPECT_GT(suit, 50) << "the hero's red suit";
    EXPECT_GT(bright + dark, shot.width * shot.height / 50) << "a picture with contrast, not one flat colour";
}
