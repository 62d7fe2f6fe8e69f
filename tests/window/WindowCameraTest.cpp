// The Game scene's player camera in a real window: SDL mouse events (a
// finger on a phone) drag across the rotate pad and turn the rig's yaw.
// Runs in a child process, like the other input tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "content/scenes/game/hud/GameControls.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/events/UiProbe.h"
#include "game/camera/PlayerCamera.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(240);

using windowtest::PushMouse;

float Yaw(const PlayerCamera& p) { return PlayerCamera::NormalizeAngle(p.transform().eulerAngles().y); }

int DragTheRotatePad() {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City camera test", failure);
    if (!w) return failure;
    auto frame = [&] { w->Frame(); };
    for (int i = 0; i < 30; ++i) frame();  // the panel fades in
    PlayerCamera* player = PlayerCamera::Instance();
    GameObject* pad = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/RotatePad");
    if (!player || !pad) return 4;
    GameObject* hero = GameObject::Create("Hero");
    hero->transform().SetPosition(player->transform().position());
    player->target = Ref<Transform>(&hero->transform());
    for (int i = 0; i < 60; ++i) frame();  // settled behind the hero
    const float yaw0 = Yaw(*player);

    auto [x, y] = w->ToWindow(UiProbe::ScreenCenter(*pad));
    y -= kHeight / 5;  // above the buttons
    x -= kWidth / 8;
    PushMouse(SDL_MOUSEMOTION, x, y);
    frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    frame();
    for (int step = 1; step <= 8; ++step) {
        PushMouse(SDL_MOUSEMOTION, x + step * 20, y, true);
        frame();
    }
    PushMouse(SDL_MOUSEBUTTONUP, x + 160, y);
    for (int i = 0; i < 20; ++i) frame();
    const float turned = PlayerCamera::NormalizeAngle(Yaw(*player) - yaw0);
    std::fprintf(stderr, "rotate pad dragged right: xDeg %.2f, yaw turned %.2f\n", player->xDeg, turned);
    if (!(player->xDeg > 10.f) || !(turned > 10.f)) return 5;
    return 0;
}

}  // namespace

TEST(WindowCamera, AMouseDragAcrossTheRotatePadTurnsTheCamera) {
    test::ChildResult r = test::RunInChild([] { return DragTheRotatePad(); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
}
