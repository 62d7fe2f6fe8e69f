// The hero of "Game" in a real window, driven by SDL events alone once it is
// placed facing a building of the generated city: W walks it into the wall
// and up to the roof, F takes it into flight, W with Left Shift and a
// right-drag upward sprints it above the roofs with the speed lines showing,
// and F ends the flight. Screenshots on the wall, on the roof and in flight;
// set HEROCITY_SHOTS to a folder to keep them.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/game/GameCameraEffects.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/SpeedEffect.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowShot.h"
#include "tests/window/WindowInput.h"

using namespace engine;
using Game::Character::CharacterController::AnimationController;
using Game::Character::CharacterController::AnimState;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(280);
constexpr float kMinRoof = 8.f, kMaxRoof = 16.f;  // m of building height
constexpr float kFromFace = 0.9f;                  // m between the hero and the wall

void PushRight(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushRightDrag(int x, int y, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.yrel = dy;
    e.motion.state = SDL_BUTTON_RMASK;
    SDL_PushEvent(&e);
}

// The nearest plain building of a climbable height; its face toward `from`.
GameObject* PickBuilding(Vec3 from, Vec3& faceCentre, Vec3& faceNormal) {
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (GameObject* b : GameObject::FindGameObjectsWithTag("Building")) {
        const Vec3 size = b->transform().localScale();
        if (size.y < kMinRoof || size.y > kMaxRoof || size.x < 8.f || size.z < 8.f) continue;
        const float d = Vec3::Distance(b->transform().position(), from);
        if (d < bestDistance) bestDistance = d, best = b;
    }
    if (!best) return nullptr;
    const Vec3 c = best->transform().position(), size = best->transform().localScale();
    const Vec3 to = from - c;
    if (std::abs(to.x) / size.x > std::abs(to.z) / size.z) faceNormal = {to.x > 0 ? 1.f : -1.f, 0, 0};
    else faceNormal = {0, 0, to.z > 0 ? 1.f : -1.f};
    faceCentre = c + Vec3{faceNormal.x * size.x / 2, -size.y / 2, faceNormal.z * size.z / 2};
    return best;
}

int Play(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City climb and flight test", failure);
    if (!w) return failure;
    RenderModule& render = w->render();
    auto frame = [&] { w->Frame(); };
    for (int i = 0; i < 30; ++i) frame();
    GameObject* hero = GameObject::Find(content::kHeroObject);
    if (!hero) return 4;
    auto* body = hero->GetComponent<AnimationController>();
    auto* player = hero->GetComponent<Game::Character::Player>();
    auto* rb = hero->GetComponent<Rigidbody>();
    if (!body || !player || !rb || !body->climbingSensors) return 5;

    // Placed facing the wall, feet on the pavement.
    Vec3 face, normal;
    GameObject* building = PickBuilding(hero->transform().position(), face, normal);
    if (!building) return 6;
    const float roof = face.y + building->transform().localScale().y;
    const Vec3 at = face + normal * kFromFace;
    const Quat facing = Quat::LookRotation(-normal);
    rb->SetPosition(at);
    rb->SetRotation(facing);
    hero->transform().SetPositionAndRotation(at, facing);
    if (PlayerCamera* rig = PlayerCamera::Instance()) {  // re-enabled, the rig starts behind its target again
        rig->SetEnabled(false);
        rig->SetEnabled(true);
    }
    for (int i = 0; i < 60; ++i) frame();
    std::fprintf(stderr, "building '%s' roof %.1f m; hero at %s\n", building->name.c_str(), roof,
                 hero->transform().position().ToString().c_str());

    auto shot = [&](const char* name) {
        render.CaptureScreenshot((folder / name).string());
        frame();
        return render.lastScreenshotWritten();
    };

    // W: up the wall and over its top.
    windowtest::PushKey(SDL_KEYDOWN, SDLK_w);
    bool climbed = false, wallShot = false;
    for (int i = 0; i < 60 * 30 && !climbed; ++i) {
        frame();
        const float y = hero->transform().position().y;
        if (!wallShot && body->animState == AnimState::WallClimb && y > face.y + 3.f) {
            wallShot = shot("wall.png");
            std::fprintf(stderr, "on the wall at %.1f m, camera state %d\n", y - face.y,
                         int(PlayerCamera::Instance()->cameraTransition));
        }
        climbed = body->AnimOnGround && y > roof - 0.3f && body->animState != AnimState::WallClimb;
    }
    windowtest::PushKey(SDL_KEYUP, SDLK_w);
    if (!wallShot) return 7;
    if (!climbed) return 8;
    for (int i = 0; i < 60; ++i) frame();
    std::fprintf(stderr, "on the roof at %s, camera state %d\n", hero->transform().position().ToString().c_str(),
                 int(PlayerCamera::Instance()->cameraTransition));
    if (!shot("roof.png")) return 9;

    // F: into flight.
    windowtest::PushKey(SDL_KEYDOWN, SDLK_f);
    for (int i = 0; i < 4; ++i) frame();
    windowtest::PushKey(SDL_KEYUP, SDLK_f);
    for (int i = 0; i < 20; ++i) frame();
    if (!body->IsSuperFlying) return 10;

    // W, Left Shift and a right-drag upward: a sprint above the roofs.
    windowtest::PushKey(SDL_KEYDOWN, SDLK_w);
    windowtest::PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
    const int mx = kWidth / 2, my = kHeight / 2;
    PushRight(SDL_MOUSEBUTTONDOWN, mx, my);
    frame();
    for (int i = 0; i < 8; ++i) {
        PushRightDrag(mx, my - 10 * (i + 1), -10);
        frame();
    }
    PushRight(SDL_MOUSEBUTTONUP, mx, my - 80);
    bool fast = false;
    SpeedEffect* lines = SpeedEffect::instance();
    for (int i = 0; i < 60 * 8 && !fast; ++i) {
        frame();
        const float y = hero->transform().position().y;
        fast = y > roof + 5.f && rb->velocity().magnitude() > 12.f && lines &&
               lines->transform().localPosition().z > lines->minZPos + 0.5f;
    }
    std::fprintf(stderr, "sprint flight at %s, speed %.1f m/s, lines at %.2f\n",
                 hero->transform().position().ToString().c_str(), rb->velocity().magnitude(),
                 lines ? lines->transform().localPosition().z : 0.f);
    if (!fast) return 11;
    if (!shot("flight.png")) return 12;
    windowtest::PushKey(SDL_KEYUP, SDLK_LSHIFT);
    windowtest::PushKey(SDL_KEYUP, SDLK_w);
    for (int i = 0; i < 10; ++i) frame();

    // F: out of flight.
    windowtest::PushKey(SDL_KEYDOWN, SDLK_f);
    for (int i = 0; i < 4; ++i) frame();
    windowtest::PushKey(SDL_KEYUP, SDLK_f);
    for (int i = 0; i < 20; ++i) frame();
    std::fprintf(stderr, "after F: flying %d\n", int(body->IsSuperFlying));
    if (body->IsSuperFlying || player->IsFlying()) return 13;
    return 0;
}

// Average luminance of the picture's middle third (the view is not blank).
float MiddleSpread(const std::filesystem::path& png) {
    windowtest::RgbImage img;
    if (!img.Load(png)) return -1.f;
    float lo = 255.f, hi = 0.f;
    for (int y = img.h / 3; y < 2 * img.h / 3; y += 4)
        for (int x = img.w / 3; x < 2 * img.w / 3; x += 4) {
            const uint8_t* p = img.At(x, y);
            const float l = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    return hi - lo;
}

}  // namespace

TEST(HeroClimbFlyWindow, KeysTakeTheHeroUpAWallOntoTheRoofAndIntoSprintFlight) {
    const windowtest::ShotFolder folder("herocity-climbfly");
    test::ChildResult r = test::RunInChild([&] { return Play(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
    for (const char* name : {"wall.png", "roof.png", "flight.png"}) {
        EXPECT_GT(MiddleSpread(folder / name), 10.f) << name << " looks blank";
    }
}
