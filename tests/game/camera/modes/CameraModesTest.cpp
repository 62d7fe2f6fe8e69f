/*
 * Runs the single camera modes without a manager and checks where each one puts the camera. The
 * Mode helper builds a mode on its own object, sets its target, initialises and activates it. The
 * tests then change its parameter set and call Step or PostUpdate by hand. Changed parameters
 * blend in over engine time, so some tests run engine frames before stepping the mode. The results
 * are read from the fixture's shared camera, mostly as yaw, pitch and distance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Mesh.h"
#include "game/camera/CameraMath.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/camera/modes/DeadCameraMode.h"
#include "game/camera/modes/DebugCameraMode.h"
#include "game/camera/modes/FPSCameraMode.h"
#include "game/camera/modes/FollowModes.h"
#include "game/camera/modes/LookAtCameraMode.h"
#include "game/camera/modes/SceneModes.h"
#include "game/input/slots/InputManager.h"
#include "tests/game/camera/modes/ModesFixture.h"

namespace {

namespace Modes = Game::Character::Modes;
namespace M = engine::Mathf;
using Game::CameraUtils::Math;

// The time handed to a mode's Step by hand; 60 such steps count as one second for the mode,
// however many engine frames have run.
constexpr float kDt = 1.f / 60.f;

class CameraModesTest : public modestest::ModesTest {
protected:
    engine::GameObject& Hero(engine::Vec3 at = {}) {
        engine::GameObject* hero = engine::GameObject::Create("Hero");
        hero->transform().SetPosition(at);
        return *hero;
    }
    // A mode on its own active object, initialised and activated on `target`.
    template <class T>
    T& Mode(engine::GameObject* target) {
        engine::GameObject* o = engine::GameObject::Create(std::string(typeid(T).name()));
        T& mode = *o->AddComponent<T>();
        // The target has to be set before Init and OnActivate, so that both can already use it.
        // Null is passed for the modes that are tested without one.
        mode.Target = engine::Ref<engine::Transform>(target ? &target->transform() : nullptr);
        mode.Init();
        mode.OnActivate();
        return mode;
    }
    // Zero along +z and 90 along +x.
    static float Yaw(engine::Vec3 dir) { return std::atan2(dir.x, dir.z) * M::Rad2Deg; }
    // Positive above the horizon: (0, 1, 1) gives 45. A camera looking down at its target
    // therefore has a negative pitch.
    static float Pitch(engine::Vec3 dir) {
        return std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)) * M::Rad2Deg;
    }
};

// The vectors are compared, not the angles, because different angle pairs can describe one
// direction. The last sample points almost straight up, where the horizontal part is tiny and the
// yaw is most sensitive.
TEST_F(CameraModesTest, SphericalAndCartesianRoundTrip) {
    const engine::Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {-0.3f, 0.5f, -0.8f}, {0.2f, -0.9f, 0.1f}, {0, 0.99f, 0.05f}};
    for (engine::Vec3 d : dirs) {
        const engine::Vec3 unit = d.normalized();
        float rx = 0.f, ry = 0.f;
        Math::ToSpherical(unit, rx, ry);
        engine::Vec3 back;
        Math::ToCartesian(rx, ry, back);
        EXPECT_NEAR((back - unit).magnitude(), 0.f, 1e-5f) << d.x << "," << d.y << "," << d.z;
    }
}

TEST_F(CameraModesTest, ModesReadTheirOwnParameterSets) {
    auto& dead = Mode<Modes::DeadCameraMode>(nullptr);
    auto& fps = Mode<Modes::FPSCameraMode>(nullptr);
    auto& orbit = Mode<Modes::OrbitCameraMode>(nullptr);
    auto& empty = Mode<Modes::EmptyCameraMode>(nullptr);
    EXPECT_NE(dynamic_cast<DeadConfig*>(dead.config.get()), nullptr);
    EXPECT_NE(dynamic_cast<FPSConfig*>(fps.config.get()), nullptr);
    EXPECT_NE(dynamic_cast<OrbitConfig*>(orbit.config.get()), nullptr);
    EXPECT_NE(dynamic_cast<EmptyConfig*>(empty.config.get()), nullptr);
    EXPECT_EQ(orbit.Type(), Modes::Type::Orbit);
    EXPECT_EQ(Modes::TypeName(Modes::Type::ThirdPersonBig), "ThirdPersonBig");
    EXPECT_EQ(dead.UnityCamera.get(), &camera());
}

TEST_F(CameraModesTest, DeadCirclesAtItsDistanceAndAngle) {
    engine::GameObject& hero = Hero({2.f, 0.f, 3.f});
    auto& dead = Mode<Modes::DeadCameraMode>(&hero);
    // The first step puts the camera on its circle, and its direction is the baseline. The 600
    // steps after it make 10 s, so the 5 degrees expected below mean half a degree per second.
    dead.Step(kDt);
    const engine::Vec3 firstDir = camera().transform().forward();
    for (int i = 0; i < 600; ++i) dead.Step(kDt);  // 10 s
    const engine::Vec3 dir = camera().transform().forward();
    EXPECT_NEAR(M::DeltaAngle(Yaw(firstDir), Yaw(dir)), 5.f, 0.05f);
    EXPECT_NEAR(Pitch(dir), -50.f, 0.01f);
    EXPECT_NEAR((camera().transform().position() - hero.transform().position()).magnitude(), 2.f, 1e-4f);
}

TEST_F(CameraModesTest, DeadPullsInInFrontOfAWallWithCollisionSet) {
    camera().gameObject().AddComponent<CollisionConfig>();
    camera().gameObject().AddComponent<CameraCollision>();
    Step();
    engine::GameObject& hero = Hero();
    hero.tag = "Player";
    auto& dead = Mode<Modes::DeadCameraMode>(&hero);
    // With the circling stopped, the camera stays on the side where the wall is put.
    dead.config.get()->SetFloat("Default", "RotationSpeed", 0.f);
    dead.config.get()->SetFloat("Default", "Distance", 6.f);
    dead.rotX = 0.f;  // looking along +z, so the camera stands at -z
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 0.f, -2.f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20.f, 20.f, 0.1f});
    Step();
    for (int i = 0; i < 120; ++i) dead.Step(kDt);
    const float d = (camera().transform().position() - dead.cameraTarget).magnitude();
    // The wall stands 2 behind the hero, but the view is tilted by 50 degrees, so along the
    // slanted ray it is met at 2 / cos(50), about 3.11. The camera asked for 6 and has to end up
    // nearer than that.
    EXPECT_LT(d, 2.f / std::cos(50.f * M::Deg2Rad));  // in front of the wall along the view ray
    EXPECT_GT(d, 0.4f);

    Modes::DeadCameraMode& free = dead;
    free.config.get()->SetBool("Default", "Collision", false);
    Step(20);  // past the parameter set's blend
    free.Step(kDt);
    // With collision off, a single step takes the camera back to the full distance of 6.
    EXPECT_NEAR((camera().transform().position() - dead.cameraTarget).magnitude(), 6.f, 1e-4f);
}

TEST_F(CameraModesTest, FPSLooksAlongTheTargetFirstThenClampsThePitch) {
    engine::GameObject& hero = Hero({0.f, 0.f, 0.f});
    engine::GameObject* body = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    body->transform().SetParent(&hero.transform(), false);
    hero.transform().SetEulerAngles({0.f, 90.f, 0.f});
    auto& manager = *engine::GameObject::Create("Input")->AddComponent<Game::CameraInput::InputManager>();
    auto& fps = Mode<Modes::FPSCameraMode>(&hero);
    ASSERT_EQ(fps.InputManager.get(), &manager);
    auto& rotate = manager.GetInputArray()[static_cast<int>(Game::CameraInput::InputType::Rotate)];
    // The rotate slot is filled by hand, so no device is needed. It stays valid, and the same turn
    // is applied again at each step.
    rotate.Valid = true;
    rotate.Value = engine::Vec2{30.f, 1000.f};
    fps.config.get()->SetVector3("Default", "TargetOffset", {0.f, 1.6f, 0.f});
    Step(20);  // past the parameter set's blend

    // Fifty steps are about 0.83 s. Although the input already asks for a strong turn, the camera
    // must still look along the hero, and the hero's body must be hidden.
    for (int i = 0; i < 50; ++i) fps.Step(kDt);  // within the first second
    EXPECT_NEAR((camera().transform().forward() - hero.transform().forward()).magnitude(), 0.f, 1e-4f);
    EXPECT_FALSE(body->GetComponent<engine::MeshRenderer>()->enabled());
    // Now 70 steps, about 1.17 s, have passed and the input counts. The large value runs into the
    // upper limit of 80 degrees, and the opposite one reaches -80 in a single step.
    for (int i = 0; i < 20; ++i) fps.Step(kDt);
    EXPECT_NEAR(Pitch(camera().transform().forward()), 80.f, 0.01f);
    rotate.Value = engine::Vec2{0.f, -5000.f};
    fps.Step(kDt);
    EXPECT_NEAR(Pitch(camera().transform().forward()), -80.f, 0.01f);
    EXPECT_NEAR(camera().transform().position().y, 1.6f, 1e-4f);  // the offset over the target (no collision service)

    // Leaving the mode has to show the body again, or the hero would stay invisible in the next
    // one.
    fps.OnDeactivate();
    EXPECT_TRUE(body->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(CameraModesTest, DebugMovesAtTenTimesMoveSpeed) {
    auto& debug = Mode<Modes::DebugCameraMode>(nullptr);
    debug.config.get()->SetFloat("Default", "MoveSpeed", 0.5f);
    auto& script = engine().RequireModule<engine::InputModule>().system().AddSource(std::make_unique<engine::InputScript>());
    const int now = static_cast<int>(engine::Time::frameCount());
    // The key goes down in the next frame, which the Step below runs, so it is already held when
    // the start position is taken.
    script.KeyDown(now + 1, engine::KeyCode::W);
    Step();
    const engine::Vec3 start = camera().transform().position();
    for (int i = 0; i < 60; ++i) {
        Step();
        debug.Step(kDt);
    }
    // A MoveSpeed of 0.5 times ten is 5 units per second, and the 60 steps last one second. The
    // second check shows that all of it went along z.
    EXPECT_NEAR((camera().transform().position() - start).magnitude(), 5.f, 1e-3f);
    EXPECT_NEAR(camera().transform().position().z - start.z, 5.f, 1e-3f);
}

TEST_F(CameraModesTest, ShopStandsAtThePositionFinder) {
    // The finder is created under the name the mode looks for, and before the mode is initialised.
    engine::GameObject* finder = engine::GameObject::Create(Modes::ShopCameraMode::kPositionFinder);
    finder->transform().SetPosition({4.f, 2.f, -1.f});
    finder->transform().SetEulerAngles({10.f, 30.f, 0.f});
    auto& shop = Mode<Modes::ShopCameraMode>(nullptr);
    shop.PostUpdate();
    EXPECT_NEAR((camera().transform().position() - engine::Vec3{4.f, 2.f, -1.f}).magnitude(), 0.f, 1e-5f);
    EXPECT_LT(engine::Quat::Angle(camera().transform().rotation(), finder->transform().rotation()), 0.01f);
}

TEST_F(CameraModesTest, LookAtTurnsOverItsTimeAndCallsBackOnce) {
    for (bool interpolate : {true, false}) {
        auto& look = Mode<Modes::LookAtCameraMode>(nullptr);
        look.config.get()->SetBool("Default", "InterpolateTarget", interpolate);
        Step();
        int calls = 0;
        // From the origin the first point lies at yaw 0 and the second at 90, so the turn is a
        // quarter circle in one second.
        look.LookAt({0.f, 0.f, 10.f}, {10.f, 0.f, 0.f}, 1.f, [&] { ++calls; });
        // Half of the time has passed. The bounds of 20 and 70 are wide because the two ways of
        // interpolating needn't be at the same angle here.
        for (int i = 0; i < 30; ++i) look.Step(kDt);
        EXPECT_EQ(calls, 0);
        const float halfway = Yaw(camera().transform().forward());
        EXPECT_GT(halfway, 20.f);
        EXPECT_LT(halfway, 70.f);
        // These steps run to 1.5 s, half a second past the end, so a callback repeated after the
        // turn would be counted.
        for (int i = 0; i < 60; ++i) look.Step(kDt);
        EXPECT_EQ(calls, 1) << interpolate;
        EXPECT_NEAR(Yaw(camera().transform().forward()), 90.f, 0.01f);
        EXPECT_FALSE(look.turning());
    }
}

}  // namespace
