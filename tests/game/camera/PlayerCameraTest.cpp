// The player camera driven frame by frame at 60 fps: state blends, the
// ground follow, drags and the free-look hold, the line of sight against
// real colliders, the Rotating state and the scene faults it survives.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/render/Screen.h"
#include "game/camera/collision/CameraCollision.h"
#include "tests/game/camera/CameraRigSupport.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// Runs the player camera through whole frames and reads the outcome from the rig's transform and
// the camera's fields. A test first edits the state records, camera fields and scene, then calls
// Wake() to activate the rig and Step() to run frames; changes made after that act on a running
// camera. The parameterized fixtures below derive from this one and take their inputs and expected
// values from small case structs.
class PlayerCameraTest : public cameratest::CameraRigTest {
protected:
    // Euler angles may be reported near 360 for a small negative turn; normalizing makes 350 read
    // as -10, so differences and limits compare properly.
    float RigYaw() { return PlayerCamera::NormalizeAngle(rig().eulerAngles().y); }
    float RigPitch() { return PlayerCamera::NormalizeAngle(rig().eulerAngles().x); }
    // The position is set after parenting and is a world position, so a child box lands at the
    // given place too. The size is the full extent, so a face lies half of it from the centre.
    GameObject& Box(const char* name, Vec3 at, Vec3 size, engine::Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return *go;
    }
};

// The gap is from distance 5 to 8 and from fov 60 to 70. At 60 fps a speed of 2 covers 2/60 = 1/30
// of it in a frame: 5 + 3/30 = 5.1.
struct BlendCase {
    float transitionSpeed;
    float distance, fov;  // after one frame
};

class StateBlend : public PlayerCameraTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(StateBlend, CoversItsShareOfTheGapPerFrame) {
    const BlendCase c = GetParam();
    // Record 0 is the state the camera starts in, so editing it before Wake() makes the first
    // frame blend toward it.
    cam().transitionSpeed = c.transitionSpeed;
    cam().cameraStates[0].distance = 8.f;
    cam().cameraStates[0].fov = 70.f;
    Wake();
    Step();
    EXPECT_NEAR(cam().distance, c.distance, 1e-4f);
    EXPECT_NEAR(cam().camera.get()->fieldOfView, c.fov, 1e-4f);
    EXPECT_FLOAT_EQ(cam().height, 1.f);  // already at the state's value
}

// Speed 0 never leaves the starting values. Speed 1000 would cover 1000/60, over 16 times the gap,
// so the share has to stop at 1 and land exactly on 8 and 70.
INSTANTIATE_TEST_SUITE_P(Speeds, StateBlend,
                         testing::Values(BlendCase{2.f, 5.1f, 60.f + 10.f / 30.f}, BlendCase{0.f, 5.f, 60.f},
                                         BlendCase{1000.f, 8.f, 70.f}));

// One hero situation and whether the camera should swing round behind it.
struct FollowCase {
    const char* name;
    bool onGround;
    float forward;  // the move input's forward component
    bool dodge;
    bool external;
    CameraTransition state;
    // Expected result: true if the yaw turns toward the hero's heading, false if it stays at 0.
    bool follows;
};

class GroundFollow : public PlayerCameraTest, public testing::WithParamInterface<FollowCase> {};

// The hero faces yaw 90 while the rig is put back to yaw 0, and the rig's yaw is then recorded for
// one second.
TEST_P(GroundFollow, TurnsBehindTheHeroOnlyWhenItShould) {
    const FollowCase c = GetParam();
    using Game::Character::CharacterController::AnimationController;
    auto* anim = hero().AddComponent<AnimationController>();
    anim->AnimOnGround = c.onGround;
    anim->input.inputMove = {0.f, c.forward, 0.f};
    anim->input.dodge = c.dodge;
    cam().animationController = engine::Ref<AnimationController>(anim);
    cam().ExternalFollowCamera = c.external;
    hero().transform().SetRotation(Quat::Euler(0, 90, 0));
    Wake();
    Step();
    cam().SwitchState(c.state);
    // The first frame has already posed the rig, so its yaw and the camera's own yAngle are both
    // zeroed to give every case the same start. The pitch is kept.
    rig().SetRotation(Quat::Euler(rig().eulerAngles().x, 0, 0));
    cam().yAngle = 0.f;

    // One slot more than the frames, so that the index is the frame number; slot 0 is unused.
    float yaw[61] = {};
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        yaw[frame] = RigYaw();
        // The turn may approach the hero's heading but never overshoot it.
        EXPECT_LE(yaw[frame], 90.f);
    }
    if (c.follows) {
        // The turn eases in: ten frames at the first frame's 0.13 would give only 1.3 degrees, yet
        // frame 10 is at 9.64. After 60 frames 14 degrees are still left.
        EXPECT_NEAR(yaw[1], 0.13f, 0.01f);
        EXPECT_NEAR(yaw[10], 9.64f, 0.02f);
        EXPECT_NEAR(yaw[60], 76.0f, 0.1f);
    } else {
        EXPECT_FLOAT_EQ(yaw[60], 0.f);
    }
}

// Each row differs from "standing" in one field, so it shows what that field does alone. Walking
// forward, being airborne, dodging, the external flag or the Wall state is each enough to follow;
// walking backwards is not. The names become test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Heroes, GroundFollow,
    testing::Values(FollowCase{"forward", true, 1.f, false, false, CameraTransition::Ground, true},
                    FollowCase{"standing", true, 0.f, false, false, CameraTransition::Ground, false},
                    FollowCase{"backwards", true, -1.f, false, false, CameraTransition::Ground, false},
                    FollowCase{"inTheAir", false, 0.f, false, false, CameraTransition::Ground, true},
                    FollowCase{"dodging", true, 0.f, true, false, CameraTransition::Ground, true},
                    FollowCase{"external", true, 0.f, false, true, CameraTransition::Ground, true},
                    FollowCase{"onAWall", true, 0.f, false, false, CameraTransition::Wall, true}),
    [](const testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

// The parameter is the autoRotate flag written to every state record.
class DragHold : public PlayerCameraTest, public testing::WithParamInterface<bool> {};

TEST_P(DragHold, EndsByItselfOnlyInAnAutoRotateState) {
    const bool autoRotate = GetParam();
    EachState([&](CameraStates& s) { s.autoRotate = autoRotate; });
    Wake();
    Step();
    SetAxis("Mouse X", 1.f);
    Step(5);
    // Five frames at axis 1 add up to 20, so a full axis drags 4 degrees a frame.
    EXPECT_FLOAT_EQ(cam().xDeg, 20.f);
    EXPECT_TRUE(cam().isDragging);
    EXPECT_GT(RigYaw(), 10.f);  // the rig turns toward the dragged yaw
    SetAxis("Mouse X", 0.f);
    // The hold outlasts the release by one frame; the second frame ends it, but only with
    // autoRotate. Without it the drag still holds three frames later, until StopTimer() is called.
    Step();
    EXPECT_TRUE(cam().isDragging);
    Step();
    EXPECT_EQ(cam().isDragging, !autoRotate);
    Step(3);
    EXPECT_EQ(cam().isDragging, !autoRotate);
    cam().StopTimer();  // the move stick pushed diagonally
    EXPECT_FALSE(cam().isDragging);
}

INSTANTIATE_TEST_SUITE_P(States, DragHold, testing::Bool());

// A positive Mouse Y makes yDeg negative, and three frames at axis 10 push it down to the limit,
// where it must rest at exactly -80.
TEST_F(PlayerCameraTest, DraggingUpLowersThePitchOffsetWithinTheLimits) {
    Wake();
    Step();
    SetAxis("Mouse Y", 10.f);
    Step(3);
    EXPECT_FLOAT_EQ(cam().yDeg, -80.f);
}

// What stands behind the hero, and how far back the rig may then stand.
struct SightCase {
    const char* name;
    bool wall;     // a wall 3 m behind the look point
    bool own;      // a collider of the hero's 1.5 m behind
    bool car;      // a driven car 2 m behind
    // True while the player is dragging the view, when the wall does not pull the rig in.
    bool dragging;
    float expected;  // m from the look point
};

class LineOfSight : public PlayerCameraTest, public testing::WithParamInterface<SightCase> {};

TEST_P(LineOfSight, StopsAtTheFirstWallButNotAtTheHeroOrItsCar) {
    const SightCase c = GetParam();
    // The angle is zeroed in the records and in the camera's current value, so no sideways blend
    // is left and the rig stands straight behind on the z axis.
    EachState([](CameraStates& s) { s.angle = 0.f; });
    cam().angle = 0.f;
    // The wall is 1 m deep and centred at -3.5, so its near face is at -3, which gives the
    // expected 3 m.
    if (c.wall) Box("Wall", {0, 1, -3.5f}, {10, 10, 1});
    // Being a child of the hero is what marks this collider as the hero's own; the car below is
    // marked by its IgnoreCollision component instead.
    if (c.own) Box("Cape", {0, 1, -1.5f}, {1, 1, 0.2f}, &hero().transform());
    if (c.car) Box("Car", {0, 1, -2.f}, {2, 2, 0.5f}).AddComponent<IgnoreCollision>();
    Wake();
    Step();
    cam().isDragging = c.dragging;
    Step(2);
    // The distance is measured from the look point, the hero's position raised by the camera's
    // height. With height 1 this is y = 1, where the boxes are centred.
    const Vec3 look = hero().transform().position() + Vec3{0, cam().height, 0};
    EXPECT_NEAR((rig().position() - look).magnitude(), c.expected, 1e-3f);
    EXPECT_NEAR(rig().position().z, -c.expected, 1e-3f);  // straight behind
    if (c.dragging) {
        // Once the drag ends, a single frame must bring the rig back in front of the wall.
        cam().isDragging = false;
        Step();
        EXPECT_NEAR((rig().position() - look).magnitude(), c.wall ? 3.f : 5.f, 1e-3f);  // pulled in again
    }
}

// The two rows with something before the wall matter most: the nearer collider has to be skipped
// while the wall behind it still counts, so dropping the whole check on an ignored first hit would
// fail them.
INSTANTIATE_TEST_SUITE_P(Behind, LineOfSight,
                         testing::Values(SightCase{"wall", true, false, false, false, 3.f},
                                         SightCase{"nothing", false, false, false, false, 5.f},
                                         SightCase{"wallWhileDragging", true, false, false, true, 5.f},
                                         SightCase{"ownColliderBeforeTheWall", true, true, false, false, 3.f},
                                         SightCase{"drivenCarBeforeTheWall", true, false, true, false, 3.f},
                                         SightCase{"ownColliderOnly", false, true, false, false, 5.f}),
                         [](const testing::TestParamInfo<SightCase>& i) { return std::string(i.param.name); });

// Twenty frames at half a degree give 10 degrees. The Mouse X axis is held at 1 throughout, so any
// drag that leaked in would add to that.
TEST_F(PlayerCameraTest, RotatingCirclesTheTargetAndIgnoresDrags) {
    Wake();
    Step();
    cam().SwitchState(CameraTransition::Rotating);
    EXPECT_EQ(cam().cameraTransition, CameraTransition::Rotating);
    SetAxis("Mouse X", 1.f);
    const float yaw0 = RigYaw();
    Step(20);
    EXPECT_NEAR(RigYaw() - yaw0, 10.f, 1e-3f);  // half a degree a frame
    EXPECT_NEAR(RigPitch(), 15.f, 1e-3f);
}

TEST_F(PlayerCameraTest, AMissingOrDestroyedTargetLeavesTheRigWhereItIs) {
    // The target is cleared before Wake(), so the camera also has to start without one.
    cam().target = {};
    Wake();
    rig().SetPosition({7, 8, 9});
    Step(3);
    EXPECT_EQ(rig().position(), (Vec3{7, 8, 9}));

    // Assigning a target later must set the rig moving again, which shows the component stayed
    // alive while it had none.
    cam().target = engine::Ref<engine::Transform>(&hero().transform());
    Step();
    EXPECT_NE(rig().position(), (Vec3{7, 8, 9}));
    engine::Object::Destroy(&hero());
    Step();  // gone at the end of this frame
    const Vec3 posed = rig().position();
    Step(2);
    // Switching the component off and on runs its enabling path while the target reference is
    // dead; the rig must still not move.
    cam().SetEnabled(false);
    cam().SetEnabled(true);
    Step();
    EXPECT_EQ(rig().position(), posed);
}

// The fixture supplies seven records and this test leaves three, so the camera must report the
// shortage once and add the missing four.
TEST_F(PlayerCameraTest, AShortStateListIsLoggedAndFilledAtStart) {
    cam().cameraStates.resize(3);
    // Clearing just before Wake() makes the count cover only what the camera logs from here on.
    engine::Log::ClearCapture();
    Wake();
    Step();
    EXPECT_EQ(engine::Log::CountContaining("has 3 camera states, needs 7", engine::LogLevel::Error), 1);
    ASSERT_EQ(cam().cameraStates.size(), 7u);
    // Switching state and running another frame shows that the filled list can be used, not just
    // that it has the right size.
    cam().SwitchState(CameraTransition::Rotating);
    EXPECT_EQ(cam().cameraTransition, CameraTransition::Rotating);
    Step();
}

// Record 0 is given values away from the defaults, so the reset has something to overwrite:
// distance 9 goes back to 5 and fov 45 to 60. The camera's local offset is cleared as well.
TEST_F(PlayerCameraTest, CameraResetRewritesTheCurrentStateRecord) {
    cam().cameraStates[0].distance = 9.f;
    cam().cameraStates[0].fov = 45.f;
    Wake();
    Step();
    cam().camera.get()->transform().SetLocalPosition({1, 2, 3});
    cam().CameraReset();
    EXPECT_EQ(cam().cameraStates[0].distance, 5.f);
    EXPECT_EQ(cam().cameraStates[0].fov, 60.f);
    EXPECT_EQ(cam().camera.get()->farClipPlane, 1000.f);
    EXPECT_EQ(cam().camera.get()->transform().localPosition(), Vec3{});
    cam().transitionSpeed = 2.f;
    // Further frames must blend toward the rewritten record and settle at 5, not drift back to 9.
    Step(30);
    EXPECT_FLOAT_EQ(cam().distance, 5.f);
}

// One input with its limits, and the result expected from each of the three functions;
// NormalizeAngle takes no limits.
struct AngleCase {
    float in, min, max;
    float clamp, ground, normal;
};

// ClampAngle shifts by one turn at most, so 720 gives 360, and it clamps 200 to 80.
// GroundClampAngle first normalizes, so 200 becomes -160 and clamps to -80. That is also why -190
// within ±360 stays -190 in the first and becomes 170 in the second.
TEST(PlayerCameraAngles, ClampGroundClampAndNormalize) {
    const AngleCase cases[] = {
        {370.f, -80.f, 80.f, 10.f, 10.f, 10.f},
        {-400.f, -80.f, 80.f, -40.f, -40.f, -40.f},
        {200.f, -80.f, 80.f, 80.f, -80.f, -160.f},
        {-190.f, -360.f, 360.f, -190.f, 170.f, 170.f},
        {720.f, -360.f, 400.f, 360.f, 0.f, 0.f},
    };
    for (const AngleCase& c : cases) {
        // Names the input of the failing row, since all rows share the same three checks.
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(PlayerCamera::ClampAngle(c.in, c.min, c.max), c.clamp, 1e-4f);
        EXPECT_NEAR(PlayerCamera::GroundClampAngle(c.in, c.min, c.max), c.ground, 1e-4f);
        EXPECT_NEAR(PlayerCamera::NormalizeAngle(c.in), c.normal, 1e-4f);
    }
}

}  // namespace

namespace {

using WaypointTest = PlayerCameraTest;

TEST_F(WaypointTest, TheNearestBlockingHitUnderThePointerIsTheWaypoint) {
    using Game::CameraInput::GameInput;
    // With angle and left both zero the rig has no sideways offset, so a ray through the screen
    // centre runs straight along +z.
    EachState([](CameraStates& s) { s.angle = 0.f; s.left = 0.f; });
    cam().angle = 0.f;
    cam().left = 0.f;
    Wake();
    Step(2);  // the rig behind the hero, looking along +z
    const engine::Vec2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    // With nothing in the way the result is false with a zero point, so a caller must test the
    // flag before using the position.
    auto [none, nowhere] = GameInput::FindWaypointPosition(centre);
    EXPECT_FALSE(none);
    EXPECT_EQ(nowhere, Vec3{});

    // The trigger's near face is at z = 3.5, well before the wall's at 10.5 - 0.5 = 10. A search
    // that took the first hit of any kind would return 3.5.
    GameObject& trigger = Box("Zone", {0, 1, 4}, {4, 4, 1});
    trigger.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    Box("Wall", {0, 1, 10.5f}, {10, 10, 1});
    auto [found, point] = GameInput::FindWaypointPosition(centre);
    EXPECT_TRUE(found);
    EXPECT_NEAR(point.z, 10.f, 1e-3f);  // the trigger does not count
}

}  // namespace
