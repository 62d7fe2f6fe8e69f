// The body controller's rope and swing stages on real physics: the content's
// humanoid body as the hero (Player, Swing, Rope) on a plane beside the
// player camera, driven through Move once per fixed step; walls and props
// are real colliders and the rope's ray is the camera's, set by each test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/templates/heroes/Humanoid.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/rope/Rope.h"
#include "game/character/rope/Swing.h"
#include "game/combat/targets/TargetController.h"
#include "game/combat/targets/TargetManager.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "tests/game/camera/CameraRigSupport.h"
#include "tests/game/character/StageDriver.h"

using namespace engine;
using Game::Character::Swing;
using Game::Character::CharacterController::AnimationController;
using Game::Character::CharacterController::AnimState;
using RopeNamespace::Rope;
using RopeState = AnimationController::RopeShootState;
using SwingState = AnimationController::SwingShootState;

namespace {

constexpr int kWallLayer = 9;
constexpr int kBlockLayer = 10;
constexpr int kDragLayer = 12;
constexpr int kHeroLayer = 13;
// The layer must be 0 to 31, the range of shifts a 32-bit value allows.
constexpr uint32_t Bit(int layer) { return 1u << layer; }

using ropetest::StageDriver;

// Builds the hero, the rope and the swing once per test and offers two ways to drive them. Most
// tests set flags in the driver's record and step; others disable the driver, set the controller's
// stage by hand and call one method. The members are public so that the lambdas in the tables can
// reach them.
class RopeStageTest : public cameratest::CameraRigTest {
public:
    void SetUp() override {
        // The frame and the fixed step are both 0.01 s, so one Step is one pass of the controller,
        // and a time in seconds times 100 gives the number of steps.
        frameDelta = 0.01;
        CameraRigTest::SetUp();
        StageDriver::RunBeforeTheController();
        Time::SetFixedDeltaTime(0.01f);
        GameObject* ground = GameObject::Create("Ground");
        // Layer 8 is in none of the wall, drag and block masks set below, so the rope cannot pick
        // the ground as a target.
        ground->layer = 8;
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        GameObject* aim = GameObject::Create("TargetManager");
        targets = aim->AddComponent<Game::Combat::TargetManager>();
        Wake();
        finder = cam().camera->gameObject().AddComponent<Game::Combat::TargetController>();
        finder->SetEnabled(false);  // the tests say what it sees

        GameObject& h = hero();
        h.AddComponent<Game::Character::Player>();
        // The controller and the rigidbody fetched below come with this body, so the lookups must
        // stay after it.
        content::BuildHumanoidBody(h, {.playerSensor = true});
        controller = h.GetComponent<AnimationController>();
        body = h.GetComponent<Rigidbody>();
        swing = h.AddComponent<Swing>();
        swing->swingDelay = 0.1f;
        swing->swingPush = 1000.f;
        GameObject* hand = GameObject::Create("HookPlaceholder", &h.transform());
        hand->transform().SetLocalPosition({0.3f, 1.4f, 0.2f});
        GameObject* line = GameObject::Create("RopeLine");
        line->AddComponent<LineRenderer>();
        rope = line->AddComponent<Rope>();
        rope->HookPlaceholder = Ref<Transform>(&hand->transform());
        controller->Initialization();
        controller->rope = Ref<Rope>(rope);
        controller->useRope = true;
        controller->EnableClimbWalls = true;
        controller->WallsLayerMask = Bit(kWallLayer);
        // The hero's own layer counts as draggable here, so the rope's ray can meet the hero first
        // and has to pass over it.
        controller->DragLayerMask = Bit(kDragLayer) | Bit(kHeroLayer);
        controller->DoNotShootThroughThisLayerMask = Bit(kBlockLayer);
        controller->swingStartForce = 8.f;  // the swing's 1 kg
        driver = h.AddComponent<StageDriver>();
        driver->controller = controller;
        driver->record.lookPos = Vec3::forward() * 100.f;
        // 60 steps of 0.01 s give the hero 0.6 s to settle on the ground before a test begins.
        Step(60);
        // Puts the last shot far into the past, so the one-second pause between ropes cannot
        // refuse a test's first shot.
        controller->cooldownStartTime = -10.f;
    }

    // The position is the centre. A wall of depth 1 at z = 20 has its near face at 19.5, and the
    // tests use 20.5 where they want the face at 20.
    GameObject* Box(const char* name, Vec3 centre, Vec3 size, int layer) {
        GameObject* g = GameObject::Create(name);
        g->layer = layer;
        g->transform().SetPosition(centre);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }
    // Points the rope's camera ray from `from` toward `at`.
    void Aim(Vec3 from, Vec3 at) {
        Transform& c = cam().camera->transform();
        c.SetPosition(from);
        c.LookAt(at);
    }
    // Gives the disabled finder a target, without which the rope input is ignored. Where the
    // object stands does not matter: the rope goes where the camera's ray points.
    void SeeSomething() {
        seen = GameObject::Create("Seen");
        finder->currentTarget = Ref<Transform>(&seen->transform());
    }
    // The flag is up for exactly `steps` steps and then dropped, like a short press. Tests that
    // hold an input set the record themselves.
    void Press(bool AnimationController::Input::*flag, int steps = 1) {
        driver->record.*flag = true;
        Step(steps);
        driver->record.*flag = false;
    }
    // Returns silently when the time runs out, so the caller must check the state afterwards.
    void StepUntilTrue(const std::function<bool()>& done, float seconds) {
        const float until = Time::time() + seconds;
        while (!done() && Time::time() < until) Step();
    }

    Game::Combat::TargetManager* targets = nullptr;
    Game::Combat::TargetController* finder = nullptr;
    AnimationController* controller = nullptr;
    Rigidbody* body = nullptr;
    Swing* swing = nullptr;
    Rope* rope = nullptr;
    StageDriver* driver = nullptr;
    GameObject* seen = nullptr;
};

// --- the target table ------------------------------------------------------

struct ShotCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // through the test passed in.
    void (*arrange)(RopeStageTest&);
    RopeState stage;
    const char* target;  // name of the collider shot at; null: a miss
};

class RopeShot : public RopeStageTest, public testing::WithParamInterface<ShotCase> {};

TEST_P(RopeShot, PicksItsTargetAlongTheCameraRay) {
    const ShotCase& c = GetParam();
    // With the driver off, no record reaches the controller, and ShootRope is the only call that
    // can choose a target.
    driver->SetEnabled(false);
    Aim({0, 2, -3}, {0, 2, 40});
    c.arrange(*this);
    // Set by hand because the input step is bypassed. A miss has to clear it again, which the last
    // branch checks.
    controller->ropeIsActive = true;
    controller->ShootRope();
    EXPECT_EQ(controller->ropeState, c.stage) << c.name;
    if (c.target) {
        ASSERT_NE(controller->target.collider.get(), nullptr) << c.name;
        EXPECT_EQ(controller->target.collider->gameObject().name, c.target) << c.name;
        EXPECT_FALSE(rope->failShoot);
    } else {
        EXPECT_TRUE(rope->failShoot) << c.name;
        EXPECT_FALSE(controller->ropeIsActive);
    }
    // Holds for hits and misses alike: a rope that catches nothing is still shown.
    EXPECT_TRUE(rope->RopeEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RopeShot,
    testing::Values(
        ShotCase{"near prop then wall",
                 [](RopeStageTest& t) {
                     // Its near face is 0.8 m in front of the camera and still behind the hero at
                     // z = 0. The search must pass it over and go on to the wall.
                     t.Box("Near", {0, 2, -2.1f}, {0.2f, 0.2f, 0.2f}, kDragLayer);
                     t.Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer);
                 },
                 RopeState::FlyStarting, "Wall"},
        ShotCase{"blocked first",
                 [](RopeStageTest& t) {
                     // Stands at z = 5 on the blocking layer, well before the wall, so the shot
                     // ends there as a miss instead of looking further.
                     t.Box("Glass", {0, 2, 5}, {4, 4, 0.2f}, kBlockLayer);
                     t.Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer);
                 },
                 RopeState::Default, nullptr},
        ShotCase{"no climbing: the prop behind the wall",
                 [](RopeStageTest& t) {
                     // The wall stops being a target but does not stop the ray, so the crate 5 m
                     // behind its centre is found and the shot becomes a pull.
                     t.controller->EnableClimbWalls = false;
                     t.Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer);
                     t.Box("Crate", {0, 2, 25}, {1, 1, 1}, kDragLayer);
                 },
                 RopeState::DragStarting, "Crate"},
        ShotCase{"no climbing, nothing behind",
                 [](RopeStageTest& t) {
                     t.controller->EnableClimbWalls = false;
                     t.Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer);
                 },
                 RopeState::Default, nullptr},
        ShotCase{"super flying: no wall",
                 [](RopeStageTest& t) {
                     t.controller->IsSuperFlying = true;
                     t.Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer);
                 },
                 RopeState::Default, nullptr},
        ShotCase{"the hero's own collider is skipped",
                 [](RopeStageTest& t) { t.Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer); },
                 RopeState::FlyStarting, "Wall"}),
    [](const testing::TestParamInfo<ShotCase>& info) { return "Case" + std::to_string(info.index); });

// The wall and the aim are those of a shot that succeeds in the table, so the missing finder
// target is the only reason for nothing to happen.
TEST_F(RopeStageTest, WithoutAFinderTargetTheRopeInputDoesNothing) {
    Box("Wall", {0, 10, 20}, {20, 20, 1}, kWallLayer);
    Aim({0, 2, -3}, {0, 2, 40});
    Press(&AnimationController::Input::shootRope);
    EXPECT_FALSE(controller->ropeIsActive);
    EXPECT_FALSE(rope->RopeEnabled());
    EXPECT_EQ(controller->ropeState, RopeState::Default);
}

// The direction has no horizontal part, so a length worked out by dividing by that part would be
// infinite. The rope must take its maximum length instead.
TEST_F(RopeStageTest, AShotStraightUpHasAFiniteLength) {
    driver->SetEnabled(false);
    Aim({0, 2, 0}, {0, 100, 0});
    controller->ropeIsActive = true;
    controller->ShootRope();
    EXPECT_TRUE(rope->failShoot);
    EXPECT_TRUE(std::isfinite(rope->maker.distance));
    EXPECT_FLOAT_EQ(rope->maker.distance, AnimationController::kMaxRopeLength);
    EXPECT_TRUE(std::isfinite(rope->AimPoint().y));
}

// --- the zip ----------------------------------------------------------------

TEST_F(RopeStageTest, AZipEndsClimbingHalfAMetreOutFromTheWallFacingIt) {
    Box("Tower", {0, 30, 20.5f}, {30, 60, 1}, kWallLayer);  // face at z = 20
    SeeSomething();
    const Vec3 hit{0, 30, 20};
    Aim({0, 2, -3}, hit);
    Press(&AnimationController::Input::shootRope);
    ASSERT_EQ(controller->ropeState, RopeState::FlyStarting);
    EXPECT_TRUE(controller->ropeIsActive);
    EXPECT_FALSE(body->useGravity());
    StepUntilTrue([&] { return controller->animState == AnimState::WallClimb; }, 10.f);
    ASSERT_EQ(controller->animState, AnimState::WallClimb);
    EXPECT_EQ(controller->ropeState, RopeState::Default);
    EXPECT_FALSE(controller->ropeIsActive);
    EXPECT_FALSE(rope->RopeEnabled());
    // One metre below the hit and half a metre out along the normal: (0, 30, 20) becomes (0, 29,
    // 19.5).
    const Vec3 expected = Vec3{hit.x, hit.y - 1.f, hit.z} + Vec3{0, 0, -1} * 0.5f;
    const Vec3 at = body->position();
    // The overall distance is loose to leave room in height; the gap to the wall is held to 0.05 m
    // on the next line.
    EXPECT_LT(Vec3::Distance(at, expected), 0.6f) << at.x << " " << at.y << " " << at.z;
    EXPECT_NEAR(at.z, 19.5f, 0.05f);  // 0.5 m out along the wall's normal
    EXPECT_GT(Vec3::Dot(body->transform().forward(), Vec3::forward()), 0.99f);
}

// The second press comes about 0.55 s after the first, when the crate is already pulled and the
// rope is free again. Nothing but the pause of one second is left to refuse it.
TEST_F(RopeStageTest, TwoRopeInputsWithinASecondStartOneRope) {
    GameObject* crate = Box("Crate", {0, 1, 10}, {1, 1, 1}, kDragLayer);
    crate->AddComponent<Rigidbody>()->SetMass(20.f);
    SeeSomething();
    Aim({0, 2, -3}, {0, 1, 10});
    Press(&AnimationController::Input::shootRope);
    ASSERT_EQ(controller->ropeState, RopeState::DragStarting);
    // The shot's own time stamp serves as evidence: a second accepted shot would overwrite it.
    const float firstShot = controller->cooldownStartTime;
    StepSeconds(0.55);
    ASSERT_FALSE(controller->ropeIsActive);  // pulled
    Press(&AnimationController::Input::shootRope);
    EXPECT_FLOAT_EQ(controller->cooldownStartTime, firstShot);
    EXPECT_FALSE(controller->ropeIsActive);
}

TEST_F(RopeStageTest, GroundContactCancelsAZip) {
    Box("Tower", {0, 30, 30.5f}, {30, 60, 1}, kWallLayer);
    SeeSomething();
    Aim({0, 2, -3}, {0, 20, 30});
    Press(&AnimationController::Input::shootRope);
    StepUntilTrue([&] { return controller->ropeState == RopeState::Flying; }, 2.f);
    ASSERT_EQ(controller->ropeState, RopeState::Flying);
    // Scaling by (1, 0, 1) drops the height to 0 and keeps the rest, so the hero is on the ground
    // in mid-flight. The speed is cleared next so that it does not leave the ground again at once.
    body->SetPosition(Vec3::Scale(body->position(), {1, 0, 1}));
    body->SetVelocity(Vec3::zero());
    StepUntilTrue([&] { return controller->ropeState != RopeState::Flying; }, 0.2f);
    EXPECT_EQ(controller->ropeState, RopeState::Default);
    EXPECT_NE(controller->animState, AnimState::WallClimb);
    EXPECT_FALSE(controller->ropeIsActive);
    EXPECT_FALSE(rope->RopeEnabled());
}

struct ContactCase {
    const char* name;
    int layer;
    Vec3 wallSize;      // a thin wall ahead (a climbable face) or a slab below
    Vec3 wallCentre;
    AnimState expected;
    RopeState stage;
};

class RopeContactArrival : public RopeStageTest, public testing::WithParamInterface<ContactCase> {};

// Builds a flight by hand and pushes the body into a surface. A climbable wall gives a climb, a
// slab of the same layer ends the flight without one, and a wall on another layer lets the flight
// go on.
TEST_P(RopeContactArrival, AWallEndsTheZipWhereItIsTouched) {
    const ContactCase& c = GetParam();
    driver->SetEnabled(false);
    body->SetUseGravity(false);
    body->SetPosition({0, 10, 0});
    Step();
    Box("Touched", c.wallCentre, c.wallSize, c.layer);
    controller->ropeIsActive = true;
    controller->ropeState = RopeState::Flying;
    controller->target.point = {0, 500, 500};  // far: only a contact ends the flight
    controller->target.normal = Vec3::back();
    controller->AnimOnGround = false;
    const Vec3 toward = (c.wallCentre - body->position()).normalized();
    for (int i = 0; i < 200 && controller->ropeState == RopeState::Flying; ++i) {
        // Written again before every step so that contact or the controller cannot slow the
        // approach. 200 steps of 0.01 s at 4 m/s allow 8 m, and the surfaces are centred 3 m away.
        body->SetVelocity(toward * 4.f);
        Step();
    }
    EXPECT_EQ(controller->ropeState, c.stage) << c.name;
    EXPECT_EQ(controller->animState, c.expected) << c.name;
    if (c.expected == AnimState::WallClimb) {
        // Half a metre out from the face the hero touched, facing it.
        EXPECT_NEAR(body->position().z, c.wallCentre.z - c.wallSize.z / 2.f - 0.5f, 0.35f) << c.name;
        EXPECT_GT(Vec3::Dot(body->transform().forward(), Vec3::forward()), 0.99f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, RopeContactArrival,
    testing::Values(ContactCase{"a climbable wall", kWallLayer, {10, 30, 1}, {0, 10, 3}, AnimState::WallClimb,
                                RopeState::Default},
                    ContactCase{"a slab of the wall layer below: no climb angle", kWallLayer, {10, 1, 10}, {0, 7, 0},
                                AnimState::Move, RopeState::Default},
                    ContactCase{"a wall of another layer", kDragLayer, {10, 30, 1}, {0, 10, 3}, AnimState::Move,
                                RopeState::Flying}),
    [](const testing::TestParamInfo<ContactCase>& info) { return "Case" + std::to_string(info.index); });

// --- the pull ---------------------------------------------------------------

TEST_F(RopeStageTest, ABenchTenMetresAwayIsReleasedTowardTheHero) {
    GameObject* bench = Box("Bench", {0, 0.5f, 10}, {2, 1, 0.6f}, kDragLayer);
    auto* prop = bench->AddComponent<Game::GlobalComponent::PseudoDynamicObject>();
    SeeSomething();
    Aim({0, 2, -3}, {0, 0.5f, 10});
    Press(&AnimationController::Input::shootRope);
    ASSERT_EQ(controller->ropeState, RopeState::DragStarting);
    driver->SetEnabled(false);  // the hero stands where the pull measures from
    const Vec3 from = body->position();
    const Vec3 hit = controller->target.point;
    StepSeconds(0.45);
    EXPECT_FALSE(prop->alreadyDynamic());
    // Moves the start of the pull a second into the past, so the Drag call below finds the delay
    // over without the hero or the bench moving meanwhile.
    controller->startTime -= 1.f;
    controller->Drag();
    ASSERT_TRUE(prop->alreadyDynamic());
    Rigidbody* rb = prop->ownRigidbody();
    ASSERT_NE(rb, nullptr);
    const float distance = Vec3::Distance(hit, from);
    const Vec3 toHero = (from - hit).normalized();
    const Vec3 expected = Vec3::up() * 5.f + toHero * AnimationController::ForceScale(distance);
    // The force turns into speed in the next physics step, so the velocity is read after it. That
    // step of gravity takes off about 0.1 m/s, within the 0.3 allowed.
    Step();
    const Vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, expected.x, 0.3f);
    EXPECT_NEAR(v.z, expected.z, 0.3f);
    EXPECT_NEAR(v.y, expected.y, 0.3f);
    EXPECT_NEAR(AnimationController::ForceScale(10.f), 8.f, 1e-4f);
    EXPECT_EQ(rope->state, RopeNamespace::State::dragDecreasing);
}

struct PullCase {
    const char* name;
    // Decides which body the hit collider belongs to: its own when true, the parent's when false.
    // In both cases the parent's speed is measured.
    bool ownBody;       // the hit collider has a body of its own (a ragdoll piece)
    float along, lift;  // expected multipliers of the pull and of the lift
};

class RopePull : public RopeStageTest, public testing::WithParamInterface<PullCase> {};

TEST_P(RopePull, PushesTheRightBodyTowardTheHero) {
    const PullCase& c = GetParam();
    driver->SetEnabled(false);
    GameObject* top = Box("hips", {0, 1, 12}, {0.4f, 0.4f, 0.4f}, kDragLayer);
    auto* topBody = top->AddComponent<Rigidbody>();
    topBody->SetUseGravity(false);
    GameObject* piece = Box("Arm", {0.5f, 1, 12}, {0.2f, 0.2f, 0.2f}, kDragLayer);
    piece->transform().SetParent(&top->transform());
    Rigidbody* pieceBody = nullptr;
    if (c.ownBody) {
        pieceBody = piece->AddComponent<Rigidbody>();
        pieceBody->SetUseGravity(false);
    }
    Step();
    // Target, stage and start time are filled in as a shot would leave them, with a start far
    // enough back for the delay to be over at once.
    controller->target.collider = Ref<Collider>(piece->GetComponent<Collider>());
    controller->target.point = piece->transform().position();
    controller->ropeState = RopeState::DragStarting;
    controller->startTime = -10.f;
    const Vec3 from = body->position();
    const float distance = Vec3::Distance(controller->target.point, from);
    const Vec3 toHero = (from - controller->target.point).normalized();
    controller->Drag();
    Step();
    // For the ragdoll piece the lift is 5 x 6 = 30 m/s and the pull is six times the normal one.
    // For the plain child the lift stays 5 and the pull grows by half.
    const Vec3 expected = Vec3::up() * 5.f * c.lift + toHero * AnimationController::ForceScale(distance) * c.along;
    const Vec3 v = topBody->velocity();
    EXPECT_NEAR(v.x, expected.x, 0.05f) << c.name;
    EXPECT_NEAR(v.y, expected.y, 0.05f) << c.name;
    EXPECT_NEAR(v.z, expected.z, 0.05f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bodies, RopePull,
                         testing::Values(PullCase{"a ragdoll piece pulls its hips", true, 6.f, 6.f},
                                         PullCase{"a collider of a body among its parents", false, 1.5f, 1.f}));

// The scale is 8 at 10 m and 24 at 50 m. At 0.5 m and at 120 m it must be exactly 0, since a
// negative value would turn the pull into a push.
TEST(RopeForceScale, RisesToTheMiddleAndNeverPushesAway) {
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(50.f), 24.f);
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(0.5f), 0.f);
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(120.f), 0.f);
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(10.f), 8.f);
}

// --- the swing --------------------------------------------------------------

TEST_F(RopeStageTest, ASwingFromTheGroundTakesOffAfterPointEightSeconds) {
    driver->record.swing = true;
    Step();
    ASSERT_EQ(controller->swingState, SwingState::FlyStarting);
    const float start = controller->startTime;
    StepUntilTrue([&] { return controller->swingState == SwingState::Flying; }, 2.f);
    ASSERT_EQ(controller->swingState, SwingState::Flying);
    EXPECT_NEAR(Time::time() - start, 0.81f, 0.015f);  // the first step past 0.8 s
    ASSERT_NE(swing->joint.get(), nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 1.f);
}

// The pose is set on the animator before the swing starts, since the longer wait is chosen from
// it.
TEST_F(RopeStageTest, FromTheInstantSnapPoseTheTakeOffWaitsOneSecond) {
    controller->MainAnimator->SetBool(controller->InstantSnapHash, true);
    driver->record.swing = true;
    Step();
    ASSERT_EQ(controller->swingState, SwingState::FlyStarting);
    EXPECT_FLOAT_EQ(controller->delayInSwing, 2.5f);
    const float start = controller->startTime;
    float tookOff = -1.f;
    while (Time::time() < start + 1.2f) {
        Step();
        // Keeps the first step that shows the flight and ignores later ones. If the hero never
        // takes off, the value stays -1 and fails the lower bound.
        if (tookOff < 0.f && controller->swingState == SwingState::Flying) tookOff = Time::time() - start;
    }
    EXPECT_GT(tookOff, 0.995f);  // not at 0.99 s
    EXPECT_LT(tookOff, 1.025f);
}

TEST_F(RopeStageTest, ASwingGivenUpBeforeTakeOffInTheOpenTakesTheDefaultState) {
    const float mass = body->mass();
    driver->record.swing = true;
    Step();
    ASSERT_EQ(controller->swingState, SwingState::FlyStarting);
    driver->record.swing = false;
    // Runs past the 0.8 s at which a held swing would take off, so a take-off that was merely late
    // would show up as a joint or a changed mass.
    StepSeconds(1.0);
    EXPECT_NE(controller->animState, AnimState::WallClimb);
    EXPECT_FALSE(controller->ropeIsActive);
    EXPECT_EQ(swing->joint.get(), nullptr);
    EXPECT_FLOAT_EQ(body->mass(), mass);
}

// Sets up a flight with three pumps done and the input still held, so the count ends the swing and
// not a released key. SwingFlying is called once, with the driver off.
TEST_F(RopeStageTest, TheThirdPumpReleasesWithForwardTimesSpeed) {
    controller->swingState = SwingState::Flying;
    controller->ropeIsActive = true;
    controller->swinging = true;
    swing->StartSwing();
    driver->SetEnabled(false);
    body->SetPosition({0, 20, 0});
    body->SetVelocity(Vec3::forward() * 12.f);
    controller->AnimOnGround = false;
    controller->velocity = Vec3::forward() * 12.f;
    controller->swingsDone = 3;
    controller->input.swing = true;
    // Far out of reach, so arriving at the target cannot be what ends the swing.
    controller->target.point = {500, 500, 500};
    const Vec3 forward = controller->transform().forward();
    const float speed = body->velocity().magnitude();
    controller->SwingFlying();
    EXPECT_EQ(controller->swingState, SwingState::Default);
    EXPECT_FALSE(controller->ropeIsActive);
    // The impulse of forward x speed reaches the body in the next step, by
    // when StopSwing has given the hero its own mass back.
    const float mass = body->mass();
    ASSERT_GT(mass, 1.f);
    Step();
    // The body keeps its 12 m/s and gains 12 divided by its own mass. At 80 kg, for example, that
    // is 0.15 m/s; had the impulse met the swing's mass of 1, the speed would have doubled.
    EXPECT_NEAR(Vec3::Dot(body->velocity(), forward), speed + speed / mass, 0.03f);
    EXPECT_EQ(swing->joint.get(), nullptr);
}

TEST_F(RopeStageTest, ResurrectionPutsTheRopeAwayAndLetsGoOfTheSwing) {
    const float mass = body->mass();
    driver->record.swing = true;
    StepUntilTrue([&] { return controller->swingState == SwingState::Flying; }, 2.f);
    ASSERT_NE(swing->joint.get(), nullptr);
    // Shows a rope besides the swing's joint, so there are two separate things for the
    // resurrection to clear.
    rope->ShootTarget(body->position() + Vec3{0, 10, 10}, 0.2f, 0.2f, false, false);
    // Released first, so a held input cannot start a new swing after the hero is back.
    driver->record.swing = false;
    auto* player = hero().GetComponent<Game::Character::Player>();
    player->animController = Ref<AnimationController>(controller);
    player->Resurrect();
    EXPECT_EQ(swing->joint.get(), nullptr);
    EXPECT_FLOAT_EQ(body->mass(), mass);
    EXPECT_FALSE(rope->RopeEnabled());
}

// The pass returns true while it still has work and false when it is finished. At time scale zero
// it must change nothing and ask to be called again, so a pause cannot swallow the stop.
TEST_F(RopeStageTest, ASlowdownPassAtTimeScaleZeroLeavesTheSpeedAndAtOneStopsTheBody) {
    driver->SetEnabled(false);
    body->SetUseGravity(false);
    body->SetPosition({0, 30, 0});
    body->SetVelocity({0, 0, 20});
    controller->AnimOnGround = false;
    Step();
    Time::SetTimeScale(0.f);
    EXPECT_TRUE(controller->SpeedReducePass());  // returns at once, asks for another frame
    EXPECT_NEAR(body->velocity().z, 20.f, 1e-3f);
    Step(3);  // a held pause: frames go on
    Time::SetTimeScale(1.f);
    EXPECT_FALSE(controller->SpeedReducePass());
    EXPECT_NEAR(body->velocity().magnitude(), 0.f, 1e-4f);
}

TEST_F(RopeStageTest, TheSlowdownStopsTheBodyThreeQuartersOfASecondAfterTheRelease) {
    driver->SetEnabled(false);
    body->SetUseGravity(false);
    body->SetPosition({0, 30, 0});
    body->SetVelocity({0, 0, 20});
    controller->AnimOnGround = false;
    // Runs as a routine on the controller, so the wait advances with the steps below. At 0.7 s the
    // speed must still be 20 and at 0.8 s it must be gone, which puts the stop between the two.
    controller->StartRoutine(controller->SpeedReduce());
    StepSeconds(0.7);
    EXPECT_NEAR(body->velocity().z, 20.f, 1e-2f);
    StepSeconds(0.1);
    EXPECT_LT(std::fabs(body->velocity().z), 0.1f);  // stopped; falling again since
}

}  // namespace
