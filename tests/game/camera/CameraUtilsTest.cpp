// The camera root and its on-demand singletons, the pointer lock, the
// easing curves and the vector helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/math/Quat.h"
#include "game/camera/CameraInstance.h"
#include "game/camera/CameraMath.h"
#include "game/camera/CursorLocking.h"
#include "game/camera/effects/Interpolation.h"
#include "tests/support/Headless.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace Game::CameraUtils;

namespace {

// Checks the camera helpers in a headless engine where they need objects or frames, and as plain
// functions where they do not. The root tests use Marker, an empty behaviour, as the type that
// CreateInstance has to find or make. The pointer lock tests feed scripted keys by frame number,
// so their order of Step() calls matters.
class Marker : public engine::Behaviour {};

using CameraRootTest = test::HeadlessTest;

// The second call must return the same object, and the search by name proves that no duplicate was
// left in the scene.
TEST_F(CameraRootTest, IsFoundOrMadeOnce) {
    GameObject& root = CameraInstance::GetCameraRoot();
    EXPECT_EQ(&CameraInstance::GetCameraRoot(), &root);
    EXPECT_EQ(root.name, "GameCamera");
    EXPECT_EQ(GameObject::FindObjectsWithName("GameCamera").size(), 1u);
}

// DestroyImmediate matters here: no frame is stepped, so a deferred destroy would leave the old
// root to be found. The lookup must then take the new object and not a remembered pointer.
TEST_F(CameraRootTest, ASceneObjectOfThatNameIsReusedAfterTheOldRootIsGone) {
    GameObject* first = &CameraInstance::GetCameraRoot();
    engine::Object::DestroyImmediate(first);
    GameObject* scene = GameObject::Create("GameCamera");
    EXPECT_EQ(&CameraInstance::GetCameraRoot(), scene);
}

// The marker sits two levels below the root, so a search of direct children alone would miss it.
// Destroying it removes only the component; the next call then makes a new object, named by the
// argument, directly under the root.
TEST_F(CameraRootTest, CreateInstanceFindsADeepOneBeforeMakingANewChild) {
    GameObject& root = CameraInstance::GetCameraRoot();
    GameObject* a = GameObject::Create("A", &root.transform());
    GameObject* b = GameObject::Create("B", &a->transform());
    Marker* deep = b->AddComponent<Marker>();
    EXPECT_EQ(&CameraInstance::CreateInstance<Marker>("Marker"), deep);
    engine::Object::DestroyImmediate(deep);
    Marker& made = CameraInstance::CreateInstance<Marker>("Marker");
    EXPECT_EQ(made.gameObject().name, "Marker");
    EXPECT_EQ(made.transform().parent(), &root.transform());
}

TEST(Interpolation, CurvesAtHalfAndOutsideTheRange) {
    EXPECT_FLOAT_EQ(Interpolation::Lerp(0.f, 1.f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS(0.f, 1.f, 0.5f), 0.5f);
    // The two curves mirror each other at the midpoint: 0.625 here and 0.375 for LerpS3 add up to
    // 1.
    EXPECT_FLOAT_EQ(Interpolation::LerpS2(0.f, 1.f, 0.5f), 0.625f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS3(0.f, 1.f, 0.5f), 0.375f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS2(0.f, 1.f, 2.f), -2.f);  // t is not clamped
    // The vector forms apply the same 0.625 to each component: 4 gives 2.5 and 8 gives 5.
    EXPECT_EQ(Interpolation::LerpS2(Vec2{}, Vec2{4.f, 8.f}, 0.5f), (Vec2{2.5f, 5.f}));
    EXPECT_EQ(Interpolation::LerpS2(Vec3{}, Vec3{0.f, 0.f, 8.f}, 0.5f), (Vec3{0.f, 0.f, 5.f}));
}

TEST(CameraMath, SphericalRoundTripAndFlatVectors) {
    const Vec3 dir = Vec3{1.f, 2.f, -3.f}.normalized();
    float rotX = 0, rotZ = 0;
    Math::ToSpherical(dir, rotX, rotZ);
    Vec3 back;
    Math::ToCartesian(rotX, rotZ, back);
    EXPECT_NEAR((back - dir).magnitude(), 0.f, 1e-5f);
    // A vector with no horizontal part gives zero, not a division by its zero length. Otherwise y
    // is dropped before normalizing: {3, 9, 4} has flat length 5, hence {0.6, 0, 0.8}.
    EXPECT_EQ(Math::VectorXZ({0.f, 5.f, 0.f}), Vec3{});
    EXPECT_NEAR((Math::VectorXZ({3.f, 9.f, 4.f}) - Vec3{0.6f, 0.f, 0.8f}).magnitude(), 0.f, 1e-6f);
    const engine::Quat rolled = engine::Quat::Euler(10.f, 30.f, 45.f);
    const Vec3 e = Math::CorrectRotationUp(rolled).eulerAngles();
    EXPECT_NEAR(e.x, 10.f, 1e-3f);
    EXPECT_NEAR(e.y, 30.f, 1e-3f);
    // Roll may come back as just under 360 instead of 0. Shifting by 180 around the fmod maps
    // 359.9999 to -0.0001, so both forms pass.
    EXPECT_NEAR(std::fmod(e.z + 180.f, 360.f) - 180.f, 0.f, 1e-3f);
    float a = 1.f, b = 2.f;
    Math::Swap(a, b);
    EXPECT_EQ(a, 2.f);
    EXPECT_EQ(Math::Sqr(-3.f), 9.f);
}

}  // namespace

namespace {

class CursorLockingTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The input system takes ownership of the script; script_ only borrows it so that tests
        // can add keys later.
        script_ = &engine().RequireModule<engine::InputModule>().system().AddSource(
            std::make_unique<engine::InputScript>());
    }
    engine::InputScript& script() { return *script_; }

private:
    engine::InputScript* script_ = nullptr;
};

TEST_F(CursorLockingTest, FollowsItsFlagAndItsKeys) {
    auto* lock = GameObject::Create("Cursor")->AddComponent<CursorLocking>();
    EXPECT_EQ(CursorLocking::instance(), lock);
    lock->LockKey = engine::KeyCode::L;
    lock->UnlockKey = engine::KeyCode::U;
    Step();
    EXPECT_FALSE(CursorLocking::IsLocked());
    lock->Lock();
    EXPECT_TRUE(CursorLocking::IsLocked());
    Step();
    EXPECT_TRUE(CursorLocking::IsLocked());
    // The next frame to run is f, so Step(2) covers the press at f and the release at f + 1. The
    // following Step(3) runs f + 2 to f + 4, which takes in the L key's press and release.
    const int f = engine::Time::frameCount() + 1;
    script().KeyDown(f, engine::KeyCode::U).KeyUp(f + 1, engine::KeyCode::U);
    Step(2);
    EXPECT_FALSE(CursorLocking::IsLocked());
    // The key must clear the component's flag as well as the lock, or the flag would still ask for
    // a locked pointer.
    EXPECT_FALSE(lock->LockCursor);
    script().KeyDown(f + 3, engine::KeyCode::L).KeyUp(f + 4, engine::KeyCode::L);
    Step(3);
    EXPECT_TRUE(CursorLocking::IsLocked());
    lock->Unlock();
    Step();
    // Asks the engine's input directly, so the release is seen to reach past the component.
    EXPECT_FALSE(engine::Input::pointerLocked());
}

}  // namespace
