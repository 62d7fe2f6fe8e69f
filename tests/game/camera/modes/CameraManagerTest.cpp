/*
 * Checks how the camera manager collects the camera modes beside it, looks them up by type and
 * reports what it can't find. Most tests build mode objects and a manager on the shared fixture,
 * call Wake so that the manager registers them, and then read its state or the log. Registered
 * modes are switched off, and SetMode is expected to start neither a mode nor a transition. The
 * last test leaves the manager aside and drives the pose blend by hand, frame by frame, until it
 * reports that it is done.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/modes/CameraManager.h"
#include "game/camera/modes/DeadCameraMode.h"
#include "game/camera/modes/FPSCameraMode.h"
#include "game/camera/modes/FollowModes.h"
#include "game/camera/modes/SceneModes.h"
#include "tests/game/camera/modes/ModesFixture.h"

namespace {

using Game::Character::CameraManager;
using Game::Character::CameraTransform;
namespace Modes = Game::Character::Modes;

class CameraManagerTest : public modestest::ModesTest {};

// Counts the steps the effect manager gives it.
class CountingEffect final : public CameraEffect {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

// Each registered mode must be inactive, and the lookup must return that very object, not a copy.
// With no target set, the manager points CameraTarget at a dummy object, and only one such object
// may exist in the scene.
TEST_F(CameraManagerTest, RegistersTheSiblingModesSwitchedOffWithOneDummyTarget) {
    auto& orbit = AddModeObject<Modes::OrbitCameraMode>("Orbit");
    auto& dead = AddModeObject<Modes::DeadCameraMode>("Dead");
    auto& fps = AddModeObject<Modes::FPSCameraMode>("FPS");
    CameraManager& manager = AddManager();
    Wake();
    Step();

    EXPECT_EQ(manager.cameraModes.size(), 3u);
    for (Modes::CameraMode* m : {static_cast<Modes::CameraMode*>(&orbit), static_cast<Modes::CameraMode*>(&dead),
                                 static_cast<Modes::CameraMode*>(&fps)}) {
        EXPECT_FALSE(m->gameObject().activeSelf()) << m->gameObject().name;
        EXPECT_EQ(&manager.GetCameraModeByType(m->Type()), m);
    }
    EXPECT_EQ(engine::GameObject::FindObjectsWithName(CameraManager::kDummyTargetName).size(), 1u);
    EXPECT_EQ(manager.CameraTarget.get()->gameObject().name, CameraManager::kDummyTargetName);
    EXPECT_EQ(&CameraManager::Instance(), &manager);
    EXPECT_EQ(manager.ViewCamera.get(), &camera());
}

// Both forms of SetMode return null even for a registered mode, and neither leaves a current mode,
// a running transition or a finished callback behind. Having an EffectManager in the scene isn't
// enough to step its effects either.
TEST_F(CameraManagerTest, SetModeHandsBackNoneAndNeverStepsTheEffects) {
    AddModeObject<Modes::OrbitCameraMode>("Orbit");
    CameraManager& manager = AddManager();
    engine::GameObject* fx = engine::GameObject::Create("Effects");
    auto* effects = fx->AddComponent<EffectManager>();
    auto* counting = effects->Create<CountingEffect>();
    Wake();
    Step();

    EXPECT_EQ(manager.SetMode(Modes::Type::Orbit, false), nullptr);
    EXPECT_EQ(manager.SetMode(&manager.GetCameraModeByType(Modes::Type::Orbit), true), nullptr);
    EXPECT_EQ(manager.GetCurrentCameraMode(), nullptr);
    int finished = 0;
    engine::Subscription s = manager.RegisterTransitionCallback([&] { ++finished; });
    // Looping keeps the effect playing through all 30 frames, so a count of zero can't come from
    // it having run out.
    counting->Loop = true;
    counting->Play();
    Step(30);
    EXPECT_EQ(counting->updates, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(manager.transition);
    manager.UnregisterTransitionCallback(s);
}

// The three calls that need a registered mode must raise the same error. The text is compared
// character by character, so a change of wording has to be made on both sides.
TEST_F(CameraManagerTest, UnregisteredTypesRaiseTheGamesMessage) {
    AddModeObject<Modes::OrbitCameraMode>("Orbit");
    CameraManager& manager = AddManager();
    Wake();
    const char* message = "Camera Manager not contains moode for 'Shop' mode type.";
    // ADD_FAILURE is reached only when the call returns normally, so a missing error fails the
    // test instead of passing unnoticed.
    auto expectMessage = [&](auto act) {
        try {
            act();
            ADD_FAILURE() << "no error raised";
        } catch (const engine::GameError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectMessage([&] { manager.SetMode(Modes::Type::Shop, false); });
    expectMessage([&] { manager.GetCameraModeByType(Modes::Type::Shop); });
    expectMessage([&] { manager.SetDefaultConfiguration(Modes::Type::Shop, "Crouch"); });
    manager.SetDefaultConfiguration(Modes::Type::Orbit, "Crouch");
    EXPECT_EQ(manager.GetCameraModeByType(Modes::Type::Orbit).DefaultConfiguration, "Crouch");
}

TEST_F(CameraManagerTest, FrustumTestUsesATenthOfAMetreBox) {
    CameraManager& manager = AddManager();
    Wake();
    const float nearPlane = camera().nearClipPlane;
    // 0.04 m in front of the near plane: the box still reaches 0.01 m past it.
    EXPECT_TRUE(manager.IsInCameraFrustrum({0.f, 0.f, nearPlane - 0.04f}));
    // A metre short of the near plane, a box reaching 0.05 m each way still ends 0.95 m before it.
    EXPECT_FALSE(manager.IsInCameraFrustrum({0.f, 0.f, nearPlane - 1.f}));
    EXPECT_TRUE(manager.IsInCameraFrustrum({0.f, 0.f, 10.f}));
    EXPECT_FALSE(manager.IsInCameraFrustrum({0.f, 0.f, camera().farClipPlane + 1.f}));
}

// The modes are looked for under the manager's parent. Without a parent there is nowhere to look,
// so one warning and an empty list are expected, not a crash.
TEST_F(CameraManagerTest, ManagerWithoutAParentLogsAndRegistersNothing) {
    engine::GameObject* lone = engine::GameObject::Create("LoneManager");
    auto* manager = lone->AddComponent<CameraManager>();
    Step();
    EXPECT_TRUE(manager->cameraModes.empty());
    EXPECT_EQ(engine::Log::CountContaining("has no parent object", engine::LogLevel::Warning), 1);
}

// Of two modes with the same type the first one found is registered and switched off; the second
// stays active because the manager never took it over. A mode on the manager's own object is left
// out, since switching that object off would switch off the manager too. Each case logs one
// warning.
TEST_F(CameraManagerTest, DuplicateTypeKeepsTheFirstAndOwnObjectModeIsLeftOut) {
    auto& first = AddModeObject<Modes::DeadCameraMode>("Dead A");
    auto& second = AddModeObject<Modes::DeadCameraMode>("Dead B");
    CameraManager& manager = AddManager();
    manager.gameObject().AddComponent<Modes::ShopCameraMode>();
    Wake();
    Step();
    EXPECT_EQ(manager.cameraModes.size(), 1u);
    EXPECT_EQ(&manager.GetCameraModeByType(Modes::Type::Dead), &first);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_TRUE(second.gameObject().activeSelf());
    EXPECT_TRUE(manager.gameObject().activeInHierarchy());
    EXPECT_TRUE(manager.isActiveAndEnabled());
    EXPECT_EQ(engine::Log::CountContaining("a second Dead mode", engine::LogLevel::Warning), 1);
    EXPECT_EQ(engine::Log::CountContaining("manager's own object", engine::LogLevel::Warning), 1);
}

TEST_F(CameraManagerTest, CameraStatusSwitchesThePlayerCameraObjectAndGuardsItsAbsence) {
    CameraManager& manager = AddManager();
    Wake();
    manager.SetCameraStatus(false);
    EXPECT_EQ(engine::Log::CountContaining("no player camera", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(camera().gameObject().activeSelf());

    engine::GameObject* rig = engine::GameObject::Create("PlayerRig");
    // The rig stays inactive while it is put together, so PlayerCamera wakes only when the camera
    // is already in place below it.
    rig->SetActive(false);
    engine::GameObject* pivot = engine::GameObject::Create("Pivot", &rig->transform());
    engine::GameObject* cam = engine::GameObject::Create("Cam", &pivot->transform());
    cam->AddComponent<engine::Camera>();
    rig->AddComponent<PlayerCamera>();
    rig->SetActive(true);
    ASSERT_NE(PlayerCamera::Instance(), nullptr);
    manager.SetCameraStatus(false);
    // The object that goes off is the one holding the camera, two levels below the rig's root.
    EXPECT_FALSE(cam->activeSelf());
    manager.SetCameraStatus(true);
    EXPECT_TRUE(cam->activeSelf());
}

TEST_F(CameraManagerTest, TargetIsStoredForTheModes) {
    CameraManager& manager = AddManager();
    Wake();
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    manager.SetCameraTarget(&hero->transform());
    EXPECT_EQ(manager.CameraTarget.get(), &hero->transform());
}

// The blend toward a camera that a mode holds still.
TEST_F(CameraManagerTest, TransformBlendReachesAStillCameraWithoutNaN) {
    struct Case {
        engine::Vec3 start, goal;
        engine::Vec3 startEuler, goalEuler;
        float timeMax;
    };
    // The first case is a plain move and turn. The second stays in place and turns across zero in
    // two axes, where 350 to 10 is 20 degrees and not 340. The third has a maximum time of 0 and a
    // turn one degree past the half circle.
    const Case cases[] = {
        {{0, 0, 0}, {3, 1, -2}, {0, 0, 0}, {10, 170, 0}, 1.f},
        {{5, 5, 5}, {5, 5, 5}, {350, 10, 0}, {10, 350, 0}, 0.5f},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 181, 0}, 0.f},
    };
    for (const Case& c : cases) {
        engine::Transform& t = camera().transform();
        t.SetPosition(c.start);
        t.SetEulerAngles(c.startEuler);
        camera().fieldOfView = 60.f;
        CameraTransform blend;
        blend.Set(camera());
        bool running = true;
        int frames = 0;
        // The goal is written to the camera again before each Interpolate, as a mode holding it
        // still would do, while the blend keeps its own pose in pos and rot. The limit of 600
        // frames is 10 s at 1/60 s.
        for (; running && frames < 600; ++frames) {
            t.SetPosition(c.goal);
            t.SetEulerAngles(c.goalEuler);
            camera().fieldOfView = 45.f;
            running = blend.Interpolate(camera(), 0.5f, c.timeMax, 1.f / 60.f);
            const engine::Vec3 e = t.eulerAngles();
            ASSERT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z)) << frames;
            ASSERT_GE(blend.speedRatio, 0.f);
            ASSERT_LE(blend.speedRatio, 1.f);
        }
        EXPECT_FALSE(running) << "still blending after " << frames << " frames";
        // The blend may end slightly short of the goal, so the distance is held against its own
        // finishing threshold and not against zero.
        EXPECT_LT((blend.pos - c.goal).sqrMagnitude(), CameraTransform::kDoneSqrDistance);
        EXPECT_NEAR(camera().fieldOfView, 45.f, 0.01f);
        EXPECT_LT(engine::Quat::Angle(blend.rot, engine::Quat::Euler(c.goalEuler)), 0.1f);
    }
}

}  // namespace
