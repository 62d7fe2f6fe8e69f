// Root motion in the physics update mode: a hook gets each fixed step's
// delta and the transform stays; without one, applyRootMotion moves the
// object (through its motion receiver when it has one).
#include "engine/core/objects/MotionReceiver.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

const char* kWalk = R"({"layers": [{"states": [{"name": "Walk", "clip": "Test.Walk2"}]}]})";

class Hook : public Behaviour {
public:
    std::vector<Vec3> deltas;

protected:
    // deltaPosition is read inside the callback because it holds the motion of the evaluation in
    // progress; storing each one lets the test compare the count with the number of fixed steps.
    void OnAnimatorMove() override { deltas.push_back(GetComponent<Animator>()->deltaPosition()); }
};

class Receiver : public Behaviour, public MotionReceiver {
public:
    Vec3 received;
    // The motion is only summed and never applied to the transform, so a test can tell motion
    // handed over from motion that moved the object.
    void ReceiveMotion(const Vec3& motion) override { received += motion; }
};

using RootMotionTest = AnimTest;

}  // namespace

TEST_F(RootMotionTest, HookGetsEachFixedStepsDeltaAndNothingIsApplied) {
    Animator* a = Make(kWalk);
    a->updateMode = AnimatorUpdateMode::AnimatePhysics;
    Hook* hook = a->gameObject().AddComponent<Hook>();
    const int64_t stepsBefore = engine().time().fixedStepCount;
    StepSeconds(0.5);
    const int64_t steps = engine().time().fixedStepCount - stepsBefore;
    // Guards against an empty result: with no fixed steps the size check and the loop below would
    // pass without testing anything.
    ASSERT_GT(steps, 10);
    EXPECT_EQ(int64_t(hook->deltas.size()), steps);
    // The walk moves 2 units per second and a fixed step lasts 0.01 s, so each call should report
    // 0.02 along z.
    for (const Vec3& d : hook->deltas) EXPECT_NEAR(d.z, 2.f * 0.01f, 1e-5f);
    EXPECT_EQ(a->transform().position(), Vec3::zero());
}

TEST_F(RootMotionTest, ApplyRootMotionMovesTheObjectOrItsReceiver) {
    struct Case {
        const char* name;
        bool apply, receiver;
        float objectZ, receivedZ;
    };
    // One second at 2 units per second gives 2 units, which must show up in exactly one place: the
    // object's z or the receiver's sum. The 0.02 tolerance equals one fixed step of travel.
    const Case cases[] = {
        {"applied to the transform", true, false, 2.f, 0.f},
        {"handed to the receiver", true, true, 0.f, 2.f},
        {"not applied", false, false, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = Make(kWalk, c.name);
        a->updateMode = AnimatorUpdateMode::AnimatePhysics;
        a->applyRootMotion = c.apply;
        Receiver* r = c.receiver ? a->gameObject().AddComponent<Receiver>() : nullptr;
        const int64_t start = engine().time().fixedStepCount;
        while (engine().time().fixedStepCount - start < 100) Step(1);  // 1 s of fixed steps
        EXPECT_NEAR(a->transform().position().z, c.objectZ, 0.02f);
        if (r) {
            EXPECT_NEAR(r->received.z, c.receivedZ, 0.02f);
        }
        Object::Destroy(&a->gameObject());
    }
}

TEST_F(RootMotionTest, RootMotionFollowsTheObjectsFacingAndYawRate) {
    AnimationClips::Register("Test.Turn", [] {
        AnimationClip c("Test.Turn", 1.f, true);
        c.RootVelocity({0.f, 0.f, 1.f}).YawRate(90.f);
        return c;
    });
    Animator* a = Make(R"({"layers": [{"states": [{"name": "Turn", "clip": "Test.Turn"}]}]})");
    a->transform().SetRotation(Quat::Euler(0.f, 90.f, 0.f));  // facing +x
    a->Update(0.1f);
    // The clip moves along its own +z, which a 90 degree yaw turns into world +x, so 0.1 s gives
    // 0.1. The facing at the start of the update is the one that counts: using the turned facing
    // of 99 degrees would give about 0.0988 and fail.
    EXPECT_NEAR(a->deltaPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(a->velocity().x, 1.f, 1e-4f);
    // 90 degrees per second for 0.1 s adds 9 to the starting 90.
    EXPECT_NEAR(a->transform().eulerAngles().y, 99.f, 1e-3f);
}
