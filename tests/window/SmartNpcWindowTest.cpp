// Smart NPCs in a real window: the "Game" scene with a gang member and a
// cowardly civilian near the hero, both hit by him; two pictures: the gang
// member squaring up to the hero with his knife, and the civilian running
// off. Set HEROCITY_SHOTS to a folder to keep them (squareup.png, runoff.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "content/city/CityGlide.h"
#include "engine/anim/animator/Animator.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/layout/Canvas.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

// The child process finds two walkable places near the hero, takes one NPC for each from the
// pools, has the hero hit both and then steps the game until the gang member stands in melee
// range. The camera is placed by hand for each picture, so the scripts that move it are switched
// off first. Each way to fail has its own exit code, which the test turns into a message before it
// looks at the pictures.
constexpr int kNoDisplay = windowtest::kNoDisplay;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(400);
constexpr double kStep = 1.0 / 60.0;
constexpr int kNoPlace = 6, kNoNpc = 7, kNotSquared = 8;

// A walkable point `distance` m from `from` with a clear walk to it.
bool PointAway(Vec3 from, float distance, float angle, Vec3& out) {
    NavMeshHit self;
    // The start is first moved onto the nav mesh, because the walk is tested from there; a start
    // more than 3 m off the mesh gives false.
    if (!NavMesh::SamplePosition(from, 3.f, kAllAreas, self)) return false;
    // 36 steps of 0.1745 rad, about 10 degrees each, go once round the circle. Angle 0 points
    // along +z and 3.14 along -z, and the first direction that works wins.
    for (int i = 0; i < 36; ++i) {
        const float a = angle + float(i) * 0.1745f;
        NavMeshHit hit, block;
        // The mesh point may lie up to 2 m from the one asked for, so a distance of 10 m can come
        // out between 8 and 12.
        if (!NavMesh::SamplePosition(self.position + Vec3{std::sin(a), 0.f, std::cos(a)} * distance, 2.f, kAllAreas, hit))
            continue;
        // A true result means that something cuts the straight walk, so this direction is dropped.
        if (NavMesh::Raycast(hit.position, self.position, kAllAreas, block)) continue;
        out = hit.position;
        return true;
    }
    return false;
}

int RenderSmartNpcs(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City smart NPCs test", failure);
    if (!w) return failure;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    engine.RunFrames(2, kStep);
    Camera* cam = Camera::main();
    auto* players = Game::Character::PlayerManager::TryInstance();
    Game::Character::Player* hero = players ? players->Player.get() : nullptr;
    if (!cam || !hero) return 4;
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) canvas->SetEnabled(false);
    const Vec3 h = hero->transform().position();
    cam->transform().SetPosition(h + Vec3{0, 25, -20});
    engine.RunFrames(60, kStep);
    Vec3 gangAt, civilianAt;
    // The searches start on opposite sides of the hero, which tends to keep the two apart: the
    // gang member from 10 m along +z, the civilian from 6 m along -z.
    if (!PointAway(h, 10.f, 0.f, gangAt) || !PointAway(h, 6.f, 3.14f, civilianAt)) return kNoPlace;
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    GameObject* g = pools.GetFromPool(content::kGangMember, gangAt, Quat::identity());
    GameObject* c = pools.GetFromPool(content::kPedestrianTemplates[0], civilianAt, Quat::identity());
    auto* gang = g ? g->GetComponent<Game::Enemy::HumanoidNPC>() : nullptr;
    auto* civilian = c ? c->GetComponent<Game::Enemy::HumanoidNPC>() : nullptr;
    if (!gang || !civilian) return kNoNpc;
    engine.RunFrames(30, kStep);
    // Both get the same hit with the hero as its source, so the difference in what they do next
    // comes from the NPCs themselves.
    for (auto* npc : {gang, civilian})
        npc->StatusNpc->OnHit(Game::Character::DamageType::MeleeHit, hero, 1.f, npc->transform().position(),
                              Vec3::forward(), 0.f);
    // The gang member's pistol is emptied: he draws his knife.
    for (auto* gun : gang->gameObject().GetComponentsInChildren<Game::Weapons::RangedWeapon>(true)) {
        // The rounds in the gun and those outside it both go to zero, or a reload could bring the
        // pistol back.
        gun->SetAmmoInCartridgeCount(0);
        gun->AmmoOutOfCartridgeCount = 0;
    }
    // The length of `side` scales the distance: the eye stands 3.5 m times that length away and 2
    // m up, and looks at a point 0.9 m above `at`. Two frames run in the new pose before the
    // capture.
    auto shot = [&](const char* file, Vec3 at, Vec3 side) {
        const Vec3 eye = at + side * 3.5f + Vec3{0.f, 2.f, 0.f};
        cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at + Vec3{0, 0.9f, 0} - eye));
        engine.RunFrames(2, kStep);
        render.CaptureScreenshot((folder / file).string());
        engine.Frame(kStep);
        return render.lastScreenshotWritten();
    };
    bool squared = false;
    // Eight seconds at most, 480 frames.
    for (int frame = 0; frame < 8 * 60 && !squared; ++frame) {
        engine.Frame(kStep);
        const Vec3 d = hero->transform().position() - gang->transform().position();
        // Height is left out of the distance, so a kerb or a slope does not count. Being close is
        // not enough: the animator must have DoMelee set as well.
        squared = Vec3(d.x, 0.f, d.z).magnitude() < 1.9f && gang->NPCAnimator && gang->NPCAnimator->GetBool("DoMelee");
    }
    if (!squared) return kNotSquared;
    // Another 0.2 s, to let the stance develop before the picture.
    engine.RunFrames(12, kStep);
    const Vec3 mid = (hero->transform().position() + gang->transform().position()) * 0.5f;
    const Vec3 line = (gang->transform().position() - hero->transform().position()).normalized();
    // The cross product with up is level and at right angles to the line between the two, so the
    // camera sees them from the side, 1.2 * 3.5 = 4.2 m from their midpoint.
    if (!shot("squareup.png", mid, Vec3::Cross(line, Vec3::up()).normalized() * 1.2f)) return 5;
    const Vec3 away = (civilian->transform().position() - hero->transform().position()).normalized();
    // The camera stands on the hero's side of the civilian, shifted sideways by 0.6, and so looks
    // after him as he goes. On level ground the side vector is about 1.17 long, which puts the eye
    // some 4.1 m away.
    if (!shot("runoff.png", civilian->transform().position(), Vec3{-away.x, 0.f, -away.z} + Vec3::Cross(away, Vec3::up()) * 0.6f))
        return 5;
    return 0;
}

}  // namespace

TEST(SmartNpcWindow, AGangMemberSquaresUpAndACivilianRunsOff) {
    const windowtest::ShotFolder folder("herocity-smart-npcs");
    test::ChildResult r = test::RunInChild([&] { return RenderSmartNpcs(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    // The named codes come first for the sake of their messages; the check for 0 after them
    // catches the rest, such as 4 for a missing camera or hero and 5 for an unwritten picture.
    ASSERT_NE(r.exitCode, kNoPlace) << "no walkable place near the hero";
    ASSERT_NE(r.exitCode, kNoNpc) << "no gang member or civilian from the pools";
    ASSERT_NE(r.exitCode, kNotSquared) << "the gang member never squared up";
    ASSERT_EQ(r.exitCode, 0);
    for (const char* file : {"squareup.png", "runoff.png"}) {
        windowtest::RgbImage picture;
        ASSERT_TRUE(picture.Load(folder / file)) << file;
        ASSERT_EQ(picture.w, kWidth);
        EXPECT_GE(picture.ColourBands(0, kHeight), 4u) << file;
    }
}
