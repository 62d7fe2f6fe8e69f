// The two-bone solver and look-at on a built humanoid, directly and through
// an animator's IK pass.
#include "engine/anim/skeleton/Ik.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

// Builds a new humanoid for each test without an Animator, so a test can pose and solve the bones
// directly or add an animator itself.
class IkTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        body = GameObject::Create("Body");
        skeleton = &Skeleton::BuildHumanoid(body->transform());
    }
    Transform& Bone(HumanBone b) { return *skeleton->Bone(b); }
    GameObject* body = nullptr;
    Skeleton* skeleton = nullptr;
};

// Sets the left hand's goal each IK pass.
class Reacher : public Behaviour {
public:
    Vec3 target;
    Vec3 look;
    int passes = 0;

protected:
    // The goals and weights are set again on every call, since they do not carry over from one
    // pass to the next.
    void OnAnimatorIK(int) override {
        ++passes;
        Animator* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.f);
        a->SetLookAtPosition(look);
        a->SetLookAtWeight(1.f, 0.f, 1.f, 0.f, 0.f);
    }
};

}  // namespace

TEST_F(IkTest, TwoBoneSolverReachesBendsTowardTheHintAndStraightensOutOfReach) {
    Transform& upper = Bone(HumanBone::LeftUpperArm);
    Transform& lower = Bone(HumanBone::LeftLowerArm);
    Transform& hand = Bone(HumanBone::LeftHand);
    // Read once for all cases: the solver turns the upper arm about its own origin, so the
    // shoulder stays put while the elbow and hand move.
    const Vec3 shoulder = upper.position();
    struct Case {
        const char* name;
        Vec3 target, hint;
        bool reachable;
    };
    // The reachable targets lie about 0.36 to 0.37 from the shoulder, while the far one is about
    // 3.04 away, well beyond the arm's length.
    const Case cases[] = {
        {"forward, elbow down", shoulder + Vec3(0.f, -0.1f, 0.35f), shoulder + Vec3(0.f, -1.f, 0.f), true},
        {"forward, elbow out", shoulder + Vec3(0.f, -0.1f, 0.35f), shoulder + Vec3(-1.f, 0.f, 0.f), true},
        {"side", shoulder + Vec3(-0.3f, 0.2f, 0.1f), shoulder + Vec3(0.f, 0.f, -1.f), true},
        {"far away", shoulder + Vec3(0.f, 0.5f, 3.f), shoulder + Vec3(0.f, -1.f, 0.f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both joints go back to the same pose before each solve, so no case depends on where the
        // last one left the arm.
        upper.SetLocalRotation(Quat::identity());
        lower.SetLocalRotation(Quat::Euler(-20.f, 0.f, 0.f));  // a slight bend to start from
        Ik::SolveTwoBone(upper, lower, hand, c.target, 1.f, c.hint, 1.f);
        if (c.reachable) {
            EXPECT_LT(Vec3::Distance(hand.position(), c.target), 0.01f);
            // the elbow leaves the shoulder-target line on the hint's side
            Vec3 line = (c.target - shoulder).normalized();
            // The hints are not at right angles to the target line, so both offsets are projected
            // off it before their directions are compared. A dot product above 0.99 allows about 8
            // degrees between the two.
            Vec3 elbowOff = Vec3::ProjectOnPlane(lower.position() - shoulder, line);
            Vec3 hintOff = Vec3::ProjectOnPlane(c.hint - shoulder, line);
            EXPECT_GT(Vec3::Dot(elbowOff.normalized(), hintOff.normalized()), 0.99f);
        } else {
            // The hand cannot get to this target, so direction is tested instead of distance:
            // upper and lower arm must each point at it within about 2.6 degrees, which means the
            // elbow is straight.
            Vec3 toTarget = (c.target - shoulder).normalized();
            EXPECT_GT(Vec3::Dot((lower.position() - shoulder).normalized(), toTarget), 0.999f);
            EXPECT_GT(Vec3::Dot((hand.position() - lower.position()).normalized(), toTarget), 0.999f);
        }
    }
}

TEST_F(IkTest, AnimatorIkPassMovesTheHandAndTurnsTheHead) {
    Animator* a = body->AddComponent<Animator>();
    // ikPass has to be on for the layer, or OnAnimatorIK is not called and Reacher never sets its
    // goals.
    a->SetController(Controller(R"({"layers": [{"ikPass": true, "states": [{"name": "S", "clip": "Test.Loop1"}]}]})"));
    Reacher* r = body->AddComponent<Reacher>();
    const Vec3 shoulder = Bone(HumanBone::LeftUpperArm).position();
    r->target = shoulder + Vec3(0.1f, -0.2f, 0.3f);
    r->look = Bone(HumanBone::Head).position() + Vec3(2.f, 1.f, 2.f);
    Step(1);
    EXPECT_EQ(r->passes, 1);
    EXPECT_LT(Vec3::Distance(Bone(HumanBone::LeftHand).position(), r->target), 0.01f);
    Transform& head = Bone(HumanBone::Head);
    // The direction is measured from the head's position after the step, because that is where its
    // forward axis now starts.
    Vec3 toLook = (r->look - head.position()).normalized();
    EXPECT_GT(Vec3::Dot(head.forward(), toLook), 0.999f);
    // goals are reset before each pass: without a behaviour setting them, nothing is solved
    r->SetEnabled(false);
    Step(1);
    // The earlier pass set this weight to 1, so reading 0 here shows that it was cleared and not
    // merely never set.
    EXPECT_EQ(a->ikGoals().goals[size_t(AvatarIKGoal::LeftHand)].positionWeight, 0.f);
}
