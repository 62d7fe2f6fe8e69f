// Pedestrians in a real window: the "Game" scene runs until the pavements
// fill, then pictures of one pedestrian: walking its pavement, beside a
// skateboarder and a small-bicycle rider, lying as a ragdoll after a heavy
// body drove into it from behind, and getting up. Set HEROCITY_SHOTS to a
// folder to keep them (walkers.png, riders.png, ragdoll.png, getup.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/city/CityGlide.h"
#include "content/templates/npcs/Riders.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/layout/Canvas.h"
#include "game/camera/PlayerCamera.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

// The child process advances the scene in fixed steps of a sixtieth of a second, so waiting times
// are frame counts and do not depend on the machine's speed. The camera is taken from the game and
// draws nothing except around a screenshot, which keeps the long waits cheap. One pedestrian is
// followed through all the pictures, so the stages build on each other and must stay in order. The
// first stage that fails ends the run, and its exit code selects the message in the test.
constexpr int kNoDisplay = windowtest::kNoDisplay;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(400);
constexpr double kStep = 1.0 / 60.0;
// Failures with a message of their own in the test. The plain 4 and 5 in the function stand for a
// missing camera or traffic manager and for a picture that was not written.
constexpr int kNoPedestrian = 6, kNotDown = 7, kNotUp = 8, kNoRider = 9;
constexpr int kBigDynamic = 14;

int RenderPedestrians(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City pedestrians test", failure);
    if (!w) return failure;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    engine.RunFrames(2, kStep);
    Camera* cam = Camera::main();
    auto* traffic = Instance<Game::Traffic::TrafficManager>::Find();
    if (!cam || !traffic) return 4;
    // Components above the camera that could move it are switched off, so that the poses set by
    // look() last. The canvases go too, so that no interface covers the pictures.
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) canvas->SetEnabled(false);
    // The mask is remembered before it is cleared, as shot() needs it to draw the scene again.
    const uint32_t drawn = cam->cullingMask;
    cam->cullingMask = 0;
    // 900 frames, 15 seconds of game time, for traffic to put pedestrians on the pavements.
    engine.RunFrames(15 * 60, kStep);
    Game::Enemy::HumanoidNPC* npc = nullptr;
    // There is no break, so the last active pedestrian in the list is the one used. Other kinds of
    // NPC fail the cast and are passed over.
    for (const auto& ref : traffic->spawnedNpcs)
        if (auto* n = dynamic_cast<Game::Enemy::HumanoidNPC*>(ref.get()); n && n->gameObject().activeInHierarchy()) npc = n;
    if (!npc) return kNoPedestrian;
    auto look = [&](Vec3 at) {
        // The offset is in world axes, whichever way the subject faces. For a subject at (10, 0,
        // 20) the eye is at (13, 2.2, 16.5) and looks at (10, 0.6, 20).
        const Vec3 eye = at + Vec3{3.f, 2.2f, -3.5f};
        cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at + Vec3{0, 0.6f, 0} - eye));
    };
    auto shot = [&](const char* file) {
        // Drawing is on for two frames before the request and one after it, then off again. Each
        // picture therefore also moves the game on by three frames, or 0.05 s.
        cam->cullingMask = drawn;
        engine.RunFrames(2, kStep);
        render.CaptureScreenshot((folder / file).string());
        engine.Frame(kStep);
        cam->cullingMask = 0;
        return render.lastScreenshotWritten();
    };
    look(npc->transform().position());
    if (!shot("walkers.png")) return 5;
    // Two riders handed out beside it: a skateboarder and a small-bicycle rider.
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    // The riders start 1.2 m to either side of the pedestrian, 2.4 m apart, and face the same way.
    const Vec3 side = npc->transform().right();
    GameObject* riders[] = {
        pools.GetFromPool(content::kRiderTemplates[0], npc->transform().position() + side * 1.2f, npc->transform().rotation()),
        pools.GetFromPool(content::kRiderTemplates[3], npc->transform().position() - side * 1.2f, npc->transform().rotation())};
    if (!riders[0] || !riders[1]) return kNoRider;
    engine.RunFrames(20, kStep);
    // The riders have had 20 frames to move, so the camera aims at the middle of where they are
    // now.
    look((riders[0]->transform().position() + riders[1]->transform().position()) * 0.5f);
    if (!shot("riders.png")) return 5;
    // Handed back before the ram is set up, so that they neither stand in its way nor show in the
    // later pictures.
    for (GameObject* r : riders) pools.ReturnToPool(r);

    auto* status = dynamic_cast<Game::Enemy::HumanoidStatusNPC*>(npc->StatusNpc.get());
    // Read again here, because the pedestrian may have walked on during the frames since the
    // riders were placed.
    const Vec3 at = npc->transform().position();
    const Vec3 ahead = npc->transform().forward();
    GameObject* ram = GameObject::Create("Ram");
    ram->layer = kBigDynamic;
    // The box is 1 m deep and its centre 1.5 m behind, so its front face starts 1 m away. At 8 m/s
    // it covers that in 0.125 s, well within the 30 frames below if the pedestrian does not run
    // off.
    ram->transform().SetPosition(at - ahead * 1.5f + Vec3(0.f, 0.9f, 0.f));
    ram->AddComponent<BoxCollider>()->SetSize({1.f, 1.f, 1.f});
    auto* body = ram->AddComponent<Rigidbody>();
    body->SetMass(1000.f);
    // Without gravity the box keeps its height of 0.9 m and does not drop to the ground on the
    // way.
    body->SetUseGravity(false);
    body->SetVelocity(ahead * 8.f);
    engine.RunFrames(30, kStep);
    // Removed as soon as the blow has landed, so that it neither disturbs the lying body nor
    // appears in the pictures.
    Object::Destroy(ram);
    if (!status || !status->currentRagdoll) return kNotDown;
    // Both are taken while the ragdoll exists, for use in the wait below.
    Game::Combat::RagdollWakeUper* wakeUp = status->currentWakeUper.get();
    Transform* hips = status->GetRagdollHips();
    // A second for the body to come to rest, so that the camera is aimed at where it lies.
    engine.RunFrames(60, kStep);
    if (hips) look(hips->position());
    if (!shot("ragdoll.png")) return 5;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        engine.Frame(kStep);
        // Getting up has begun once the state leaves Ragdolled while the wake-up component still
        // has its main object. The 20 further frames show the movement under way and not its first
        // instant.
        if (wakeUp && wakeUp->CurrentState != Game::Combat::RagdollState::Ragdolled && wakeUp->mainObject) {
            engine.RunFrames(20, kStep);
            if (hips) look(hips->position());
            return shot("getup.png") ? 0 : 5;
        }
    }
    return kNotUp;
}

}  // namespace

TEST(NpcRagdollWindow, AWalkerKnockedDownLiesAsARagdollAndGetsUp) {
    const windowtest::ShotFolder folder("herocity-npcs");
    test::ChildResult r = test::RunInChild([&] { return RenderPedestrians(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    // The named codes are checked one by one before the comparison with 0, so that the failure
    // says which stage was not reached.
    ASSERT_NE(r.exitCode, kNoPedestrian) << "no pedestrian in 15 s";
    ASSERT_NE(r.exitCode, kNotDown) << "the ram did not knock the pedestrian down";
    ASSERT_NE(r.exitCode, kNotUp) << "the pedestrian never got up";
    ASSERT_NE(r.exitCode, kNoRider) << "no rider from the pools";
    ASSERT_EQ(r.exitCode, 0);
    for (const char* file : {"walkers.png", "riders.png", "ragdoll.png", "getup.png"}) {
        windowtest::RgbImage picture;
        ASSERT_TRUE(picture.Load(folder / file)) << file;
        ASSERT_EQ(picture.w, kWidth);
        EXPECT_GE(picture.ColourBands(0, kHeight), 4u) << file << ": the pavement, the street and the pedestrian";
    }
}
