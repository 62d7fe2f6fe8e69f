// The swing on real physics: the joint's cable, the delayed pull, the push
// after a release and the mass given back; the wavy rope ringing down; the
// arm that reaches for a target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/device/Application.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/time/Time.h"
#include "game/character/rope/RealFixedJoint.h"
#include "game/character/rope/Swing.h"
#include "tests/support/Headless.h"

using Game::Character::RealFixedJoint;
using Game::Character::Swing;

namespace {

// Runs the swing and the arm on a headless engine with scripted input. A swing test builds its
// hero with MakeHero, calls StartSwing and StopSwing around some stepped time, and then reads the
// body, the joint and the line. The arm tests share the fixture for its engine only and build
// their own bones with MakeArm.
class SwingTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The input system takes ownership of the script; the fixture keeps only a plain pointer
        // for adding keys later.
        script_ = &engine().RequireModule<engine::InputModule>().system().AddSource(
            std::make_unique<engine::InputScript>());
    }
    // A hero of `mass` kg at the origin, facing +z, with the swing's offset
    // point 20 m below it (so the anchor is 30 m above), a hand and a line.
    Swing* MakeHero(float mass, bool gravity = false) {
        engine::GameObject* hero = engine::GameObject::Create("Hero");
        hero->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        body = hero->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        // Gravity is off by default, so a change in speed can be put down to the swing itself.
        body->SetUseGravity(gravity);
        engine::GameObject* offset = engine::GameObject::Create("SwingOffset");
        offset->transform().SetParent(&hero->transform(), false);
        offset->transform().SetLocalPosition({0.f, -20.f, 0.f});
        engine::GameObject* hand = engine::GameObject::Create("Hand");
        hand->transform().SetParent(&hero->transform(), false);
        hand->transform().SetLocalPosition({0.3f, 1.f, 0.f});
        engine::GameObject* lineObject = engine::GameObject::Create("SwingLine");
        line = lineObject->AddComponent<engine::LineRenderer>();
        Swing* swing = hero->AddComponent<Swing>();
        swing->swingOffsetPoint = engine::Ref<engine::Transform>(&offset->transform());
        swing->grabPoint = engine::Ref<engine::Transform>(&hand->transform());
        swing->lineRenderer = engine::Ref<engine::LineRenderer>(line);
        swing->affectCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        // The tests are timed around this delay: stops at 0.2 s and 0.3 s come before the pull, a
        // check at 0.6 s comes after it.
        swing->swingDelay = 0.5f;
        swing->swingPush = 1000.f;  // no pull unless a test asks for one
        return swing;
    }
    // Signed speed along the body's current facing, so a turning body would change it without any
    // push.
    float ForwardSpeed() const { return engine::Vec3::Dot(body->velocity(), body->transform().forward()); }
    engine::InputScript& script() { return *script_; }

    engine::Rigidbody* body = nullptr;
    engine::LineRenderer* line = nullptr;

private:
    engine::InputScript* script_ = nullptr;
};

TEST_F(SwingTest, StartHangsTheHeroOnACableOfEightyAndTwentyFivePercent) {
    Swing* swing = MakeHero(75.f);
    Step();
    swing->StartSwing();
    engine::SpringJoint* joint = swing->joint.get();
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(swing->distanceFromPoint, 30.f, 1e-3f);
    // The limits are shares of the 30 m to the anchor: 0.8 * 30 = 24 and 0.25 * 30 = 7.5.
    EXPECT_NEAR(joint->maxDistance(), 24.f, 1e-3f);
    EXPECT_NEAR(joint->minDistance(), 7.5f, 1e-3f);
    EXPECT_FLOAT_EQ(joint->spring(), 0.f);
    EXPECT_FLOAT_EQ(joint->damper(), 14.f);
    EXPECT_FLOAT_EQ(joint->massScale(), 4.5f);
    EXPECT_EQ(joint->connectedAnchor(), (engine::Vec3{0.f, 30.f, 0.f}));
    // The body weighs 1 kg while it swings; its own mass returns with StopSwing.
    EXPECT_FLOAT_EQ(body->mass(), 1.f);
    EXPECT_FALSE(swing->canSwing);
    StepSeconds(0.6);
    EXPECT_TRUE(swing->canSwing);
    // The hard limit pulls the hero in to the cable's length.
    EXPECT_LT(engine::Vec3::Distance(body->position(), swing->swingPoint), 24.5f);
}

TEST_F(SwingTest, AStopBeforeTheDelayCancelsThePull) {
    Swing* swing = MakeHero(75.f);
    Step();
    swing->StartSwing();
    StepSeconds(0.2);
    swing->StopSwing();
    EXPECT_FALSE(swing->IsInvoking("SwingNow"));
    // Runs to 1.2 s after the start, well past the 0.5 s delay, so a call that was still pending
    // would have set canSwing by now.
    StepSeconds(1.0);
    EXPECT_FALSE(swing->canSwing);
}

TEST_F(SwingTest, TheReleasePushRunsEveryFrameForOneSecondAndTheMassComesBack) {
    Swing* swing = MakeHero(80.f);
    Step();
    swing->StartSwing();
    StepSeconds(0.3);
    swing->StopSwing();
    // Clears what the swing left behind, so that the speed measured below comes from the release
    // push alone.
    body->SetVelocity(engine::Vec3::zero());
    body->SetAngularVelocity(engine::Vec3::zero());
    // The mass is back as soon as StopSwing returns, before another frame runs. The pushes depend
    // on it: at 1 kg they would be 80 times stronger.
    EXPECT_FLOAT_EQ(body->mass(), 80.f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 999.f);
    const float released = engine::Time::time();
    Step();
    // Checked after a step, since the joint's removal is only expected to be complete by the next
    // frame.
    EXPECT_EQ(body->GetComponent<engine::SpringJoint>(), nullptr);
    EXPECT_EQ(engine::Physics::jointCount(), 0);
    // Each frame's impulse of 10 reaches the body in the next frame's step.
    float last = ForwardSpeed();
    // Counts the frames in which the speed rose. An impulse of 10 on 80 kg adds 10 / 80 = 0.125
    // m/s, far above the 0.0001 threshold.
    int pushes = 0;
    while (engine::Time::time() < released + 1.2f) {
        Step();
        const float now = ForwardSpeed();
        if (now > last + 1e-4f) {
            EXPECT_NEAR(now - last, 10.f / 80.f, 1e-3f);
            ++pushes;
        } else {
            // A frame without a gain is allowed only once the second is over, so a gap in the
            // middle of the pushing fails here even if the total count fits.
            EXPECT_GT(engine::Time::time(), released + 1.f) << "a frame without its push";
        }
        last = now;
    }
    // One second at 60 frames per second gives about 60 pushes; the range allows for the frames at
    // either end.
    EXPECT_GE(pushes, 59);
    EXPECT_LE(pushes, 62);
    StepSeconds(1.0);
    // Another second without change shows that the pushing has really ended and that nothing slows
    // the body.
    EXPECT_NEAR(ForwardSpeed(), last, 1e-4f);
}

TEST_F(SwingTest, NothingPushesBeforeARelease) {
    Swing* swing = MakeHero(75.f);
    StepSeconds(1.0);
    EXPECT_NEAR(body->velocity().magnitude(), 0.f, 1e-5f);
    // A stop with no swing running (a cancelled take-off) is no release.
    swing->StopSwing();
    StepSeconds(0.5);
    EXPECT_NEAR(body->velocity().magnitude(), 0.f, 1e-5f);
    // No swing has stored a mass yet, so a stop that wrote one back regardless would spoil the 75
    // kg.
    EXPECT_FLOAT_EQ(body->mass(), 75.f);
}

TEST_F(SwingTest, ASecondStartWhileSwingingKeepsOneJointAndTheHerosMass) {
    Swing* swing = MakeHero(75.f);
    Step();
    swing->StartSwing();
    Step();
    // The body weighs 1 kg at this point. A second start that stored the current mass again would
    // make the later stop return 1 instead of 75.
    swing->StartSwing();
    Step();
    EXPECT_EQ(engine::Physics::jointCount(), 1);
    swing->StopSwing();
    EXPECT_FLOAT_EQ(body->mass(), 75.f);
    Step();
    EXPECT_EQ(engine::Physics::jointCount(), 0);
}

TEST_F(SwingTest, TheWavyRopeRingsDownWithinASecond) {
    Swing* swing = MakeHero(75.f, true);
    Step();
    swing->StartSwing();
    float peak = 0.f, atOneSecond = 0.f;
    const float start = engine::Time::time();
    while (engine::Time::time() < start + 1.0f) {
        Step();
        // 201 points make 200 equal parts, so point i belongs at i / 200 of the way between the
        // ends.
        ASSERT_EQ(line->positionCount(), 201);
        // The ends are read again each frame because the hero moves; the wave is measured against
        // the straight line of that moment.
        const engine::Vec3 from = line->GetPosition(0), to = line->GetPosition(200);
        float wave = 0.f;
        for (int i = 0; i <= 200; ++i) {
            const engine::Vec3 straight = engine::Vec3::Lerp(from, to, float(i) / 200.f);
            wave = std::max(wave, engine::Vec3::Distance(line->GetPosition(i), straight));
        }
        peak = std::max(peak, wave);
        // Overwritten each frame, so after the loop it holds the wave of the last frame. With a
        // peak of 0.5 m, less than 0.005 m may be left.
        atOneSecond = wave;
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(atOneSecond, 0.01f * peak);
    swing->StopSwing();
    Step();
    // The line is emptied by the frame after the stop, not merely left hanging straight.
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(SwingTest, TheKeyboardThrustsExistInDevelopmentBuildsOnly) {
    Swing* swing = MakeHero(75.f);
    swing->horizontalThrustForce = 6000.f;
    Step();
    swing->StartSwing();
    // Scheduled for the coming frame, and no key-up follows, so D stays down for the whole 0.2 s.
    script().KeyDown(engine::Time::frameCount() + 1, engine::KeyCode::D);
    StepSeconds(0.2);
    const float sideways = engine::Vec3::Dot(body->velocity(), engine::Vec3::right());
    // Decided at run time, so the same test covers both kinds of build: D must move the hero
    // sideways in one and do nothing in the other.
    if (engine::Application::isDevelopmentBuild()) {
        EXPECT_GT(sideways, 1.f);
    } else {
        EXPECT_NEAR(sideways, 0.f, 1e-3f);
    }
}

// An arm along +y: shoulder, forearm 0.3 m above, hand 0.28 m above that.
struct Arm {
    RealFixedJoint* joint = nullptr;
    engine::Transform* forearm = nullptr;
    engine::Transform* hand = nullptr;
    engine::Transform* target = nullptr;
};

// Builds the bones as a parent chain, so turning the shoulder carries the forearm and the hand
// along. The target stays outside the chain; otherwise it would move with the arm that reaches for
// it.
Arm MakeArm(engine::Vec3 shoulder, engine::Vec3 target, float transition) {
    Arm arm;
    engine::GameObject* upper = engine::GameObject::Create("UpperArm");
    upper->transform().SetPosition(shoulder);
    engine::GameObject* forearm = engine::GameObject::Create("Forearm");
    forearm->transform().SetParent(&upper->transform(), false);
    forearm->transform().SetLocalPosition({0.f, 0.3f, 0.f});
    engine::GameObject* hand = engine::GameObject::Create("Hand");
    hand->transform().SetParent(&forearm->transform(), false);
    hand->transform().SetLocalPosition({0.f, 0.28f, 0.f});
    engine::GameObject* goal = engine::GameObject::Create("Target");
    goal->transform().SetPosition(target);
    arm.joint = upper->AddComponent<RealFixedJoint>();
    arm.joint->Forearm = engine::Ref<engine::Transform>(&forearm->transform());
    arm.joint->Hand = engine::Ref<engine::Transform>(&hand->transform());
    arm.joint->Target = engine::Ref<engine::Transform>(&goal->transform());
    // With zero offsets the joint adds no correction of its own to the bones, which here lie along
    // +y.
    arm.joint->OfsetRotation = arm.joint->ForearmOfsetRotation = arm.joint->HandOfsetRotation = engine::Vec3::zero();
    arm.joint->Transition = transition;
    arm.forearm = &forearm->transform();
    arm.hand = &hand->transform();
    arm.target = &goal->transform();
    return arm;
}

// One target for the arm, which is 0.3 + 0.28 = 0.58 m long when stretched. A target further out
// than that could not be met.
struct ReachCase {
    engine::Vec3 target;  // from the shoulder
    float elbowAngle;
};

class ArmReach : public SwingTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(ArmReach, AFullTransitionPutsTheHandOnAReachableTarget) {
    const engine::Vec3 shoulder{0.f, 1.5f, 0.f};
    Arm arm = MakeArm(shoulder, shoulder + GetParam().target, 1.f);
    arm.joint->elbowAngle = GetParam().elbowAngle;
    // Even at a full transition the arm gets two frames before the hand is measured.
    Step(2);
    EXPECT_LT(engine::Vec3::Distance(arm.hand->position(), arm.target->position()), 0.01f);
}

// The targets lie about 0.44, 0.40, 0.37 and 0.46 m from the shoulder, all within reach. The third
// also turns the elbow by 45, which must not take the hand off its target.
INSTANTIATE_TEST_SUITE_P(Targets, ArmReach,
                         testing::Values(ReachCase{{0.3f, 0.2f, 0.25f}, 0.f}, ReachCase{{0.f, 0.f, 0.4f}, 0.f},
                                         ReachCase{{-0.2f, -0.3f, 0.1f}, 45.f}, ReachCase{{0.1f, 0.45f, 0.f}, 0.f}));

TEST_F(SwingTest, ATenthTransitionMovesATenthOfTheWayEachFrame) {
    const engine::Vec3 shoulder{0.f, 1.5f, 0.f}, target = shoulder + engine::Vec3{0.3f, 0.f, 0.3f};
    // A twin of the easing arm, shifted 5 m sideways together with its target. It makes the whole
    // turn at once and so supplies the angle that a tenth is measured against.
    Arm snapping = MakeArm(shoulder + engine::Vec3{5.f, 0.f, 0.f}, target + engine::Vec3{5.f, 0.f, 0.f}, 1.f);
    Arm easing = MakeArm(shoulder, target, 0.1f);
    // Both arms start unrotated, so this one rotation serves as the starting point for both
    // angles.
    const engine::Quat before = easing.joint->transform().rotation();
    Step();
    const float full = engine::Quat::Angle(before, snapping.joint->transform().rotation());
    const float moved = engine::Quat::Angle(before, easing.joint->transform().rotation());
    // Makes sure there is a real turn to compare; with a tiny angle the check below would pass
    // without proving anything. For a full turn of 60 the easing arm must have moved 6, give or
    // take 0.6.
    ASSERT_GT(full, 10.f);
    EXPECT_NEAR(moved, 0.1f * full, 0.01f * full);
    // The hand is still far from the target after one frame.
    EXPECT_GT(engine::Vec3::Distance(easing.hand->position(), target), 0.05f);
}

}  // namespace
