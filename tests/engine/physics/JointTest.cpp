// Joints: the rope (spring joint at spring 0), hinge limits, breaking,
// collision between jointed bodies, and joints whose bodies leave the world.
#include <cmath>

#include "engine/physics/Joints.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class JointTest : public PhysicsTest {
protected:
    // A 1 kg ball on a rope with the swing's settings, 30 m from a world anchor at the origin.
    SpringJoint* Rope(Vec3 ballAt = {30, 0, 0}) {
        ball = Body(*Sphere("Ball", ballAt, 0.3f));
        auto* rope = ball->gameObject().AddComponent<SpringJoint>();
        rope->SetAutoConfigureConnectedAnchor(false);
        rope->SetConnectedAnchor(Vec3::zero());
        rope->SetSpring(0);
        rope->SetDamper(14);
        rope->SetMassScale(4.5f);
        rope->SetMaxDistance(24);
        rope->SetMinDistance(7.5f);
        return rope;
    }
    float Distance() const { return ball->position().magnitude(); }
    Rigidbody* ball = nullptr;
};

class BreakListener : public Behaviour {
public:
    int breaks = 0;
    float force = 0;

protected:
    void OnJointBreak(float f) override {
        ++breaks;
        force = f;
    }
};

}  // namespace

TEST_F(JointTest, RopePullsInAndHoldsItsLimitsThroughTheSwing) {
    SpringJoint* rope = Rope();
    StepSeconds(1.0);
    EXPECT_LE(Distance(), 24.05f);
    float lowest = Distance(), highest = Distance();
    for (int i = 0; i < 300; ++i) {
        Step(1);
        lowest = std::min(lowest, Distance());
        highest = std::max(highest, Distance());
    }
    EXPECT_LE(highest, 24.05f);
    EXPECT_GE(lowest, 7.5f);
    EXPECT_NEAR(rope->currentDistance(), Distance(), 0.35f);  // anchor at the ball's centre
    // Shortening the rope a little every frame reels the ball in.
    float before = Distance();
    for (int i = 0; i < 10; ++i) {
        rope->SetMaxDistance(rope->maxDistance() - 0.5f);
        Step(1);
    }
    EXPECT_LT(Distance(), before - 1.f);
    Step(60);
    EXPECT_LE(Distance(), 19.05f);
}

TEST_F(JointTest, RopeNeverLetsTheBodyInsideTheMinimum) {
    Rope({0, 10, 0});  // 10 m straight above the anchor: it falls toward it
    for (int i = 0; i < 200; ++i) {
        Step(1);
        ASSERT_GE(Distance(), 7.45f) << "frame " << i;
    }
}

TEST_F(JointTest, DestroyedJointFreesTheBodyAtTheNextStep) {
    SpringJoint* rope = Rope({0, -24, 0});  // hanging at full length
    Step(30);
    EXPECT_NEAR(Distance(), 24.f, 0.05f);
    EXPECT_EQ(Physics::jointCount(), 1);
    Object::Destroy(rope);
    Step(60);
    EXPECT_EQ(Physics::jointCount(), 0);
    EXPECT_GT(Distance(), 25.f);
}

TEST_F(JointTest, HingeStopsAtItsLimitAndTurnsFreelyWithout) {
    for (bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited" : "free");
        Rigidbody* lid = Body(*Box(limited ? "Turret" : "Wheel", {0, 5, limited ? 0.f : 10.f}, {2, 0.5f, 1}), 10);
        lid->SetUseGravity(false);
        auto* hinge = lid->gameObject().AddComponent<HingeJoint>();
        hinge->SetAxis(Vec3::up());
        hinge->SetUseLimits(limited);
        hinge->SetLimits({-160, 160});
        float most = 0;
        bool wrapped = false;
        for (int i = 0; i < 240; ++i) {
            lid->AddTorque({0, 30, 0});
            Step(1);
            float a = hinge->angle();
            if (most > 150 && a < 0) wrapped = true;
            most = std::max(most, a);
        }
        if (limited) {
            EXPECT_NEAR(std::fabs(hinge->angle()), 160.f, 1.f);
            EXPECT_LE(most, 165.f);  // at most one step's turn past it before it holds
            EXPECT_FALSE(wrapped);
        } else {
            EXPECT_TRUE(wrapped);  // it went past 180 degrees
        }
    }
}

TEST_F(JointTest, LimitsRewrittenAtRunTimeApplyNextStep) {
    Rigidbody* lid = Body(*Box("Turret", {0, 5, 0}, {2, 0.5f, 1}), 10);
    lid->SetUseGravity(false);
    auto* hinge = lid->gameObject().AddComponent<HingeJoint>();
    hinge->SetAxis(Vec3::up());
    hinge->SetUseLimits(true);
    hinge->SetLimits({-30, 30});
    for (int i = 0; i < 120; ++i) {
        lid->AddTorque({0, 30, 0});
        Step(1);
    }
    EXPECT_NEAR(std::fabs(hinge->angle()), 30.f, 1.f);
    hinge->SetLimits({-90, 90});
    for (int i = 0; i < 120; ++i) {
        lid->AddTorque({0, 30, 0});
        Step(1);
    }
    EXPECT_NEAR(std::fabs(hinge->angle()), 90.f, 1.f);
}

TEST_F(JointTest, BreakForceBreaksTheJointAndTellsItsObject) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    for (Case c : {Case{5.f, true}, Case{50.f, false}}) {
        SCOPED_TRACE(c.breakForce);
        Rigidbody* crate = Body(*Box("Crate", {c.breakForce * 3, 5, 0}, {1, 1, 1}));
        auto* joint = crate->gameObject().AddComponent<FixedJoint>();
        joint->SetBreakForce(c.breakForce);
        auto* heard = crate->gameObject().AddComponent<BreakListener>();
        Step(30);
        EXPECT_EQ(heard->breaks, c.breaks ? 1 : 0);
        EXPECT_EQ(crate->GetComponent<FixedJoint>() == nullptr, c.breaks);
        if (c.breaks) {
            EXPECT_NEAR(heard->force, 9.81f, 1.f);  // it held the crate against gravity
            EXPECT_LT(crate->position().y, 4.8f);
        } else {
            EXPECT_NEAR(crate->position().y, 5.f, 0.01f);
        }
    }
}

TEST_F(JointTest, JointedBodiesCollideOnlyWhenAllowed) {
    for (bool collide : {false, true}) {
        SCOPED_TRACE(collide);
        float x = collide ? 10.f : 0.f;
        Rigidbody* a = Body(*Box("A", {x, 0.5f, 0}, {1, 1, 1}));
        Rigidbody* b = Body(*Box("B", {x + 0.9f, 0.5f, 0}, {1, 1, 1}));  // overlapping
        a->SetUseGravity(false);
        b->SetUseGravity(false);
        auto* joint = a->gameObject().AddComponent<FixedJoint>();
        joint->SetConnectedBody(b);
        joint->SetEnableCollision(collide);
        auto* heard = a->gameObject().AddComponent<Recorder>();
        Step(3);
        EXPECT_EQ(heard->Count("CollisionEnter", "B") > 0, collide);
    }
}

TEST_F(JointTest, JointLeavesBeforeItsBodiesAndReturnsWithThem) {
    Rigidbody* a = Body(*Box("A", {0, 5, 0}, {1, 1, 1}));
    Rigidbody* b = Body(*Box("B", {0, 7, 0}, {1, 1, 1}));
    b->SetIsKinematic(true);
    auto* joint = a->gameObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(b);
    Step(10);
    EXPECT_TRUE(joint->inWorld());
    EXPECT_NEAR(a->position().y, 5.f, 0.02f);
    // The connected body taken out (a pool) and back.
    b->gameObject().SetActive(false);
    EXPECT_FALSE(joint->inWorld());
    Step(30);
    EXPECT_LT(a->position().y, 4.8f);  // free: it fell
    a->transform().SetPosition({0, 5, 0});
    a->SetVelocity(Vec3::zero());
    b->gameObject().SetActive(true);
    EXPECT_TRUE(joint->inWorld());
    Step(10);
    EXPECT_NEAR(a->position().y, 5.f, 0.02f);
    // The connected body destroyed: the joint leaves first and is never stepped with it.
    Object::Destroy(&b->gameObject());
    Step(30);
    EXPECT_FALSE(joint->inWorld());
    EXPECT_EQ(Physics::jointCount(), 0);
    EXPECT_LT(a->position().y, 4.8f);
}

TEST_F(JointTest, SpringHoldsOutsideItsRangeBySpringAndDamper) {
    // 1 kg hanging from a world point on a 2 m spring of 100 N/m: it settles
    // where the spring carries its weight, 9.81 / 100 m past the range.
    SpringJoint* spring = Rope({0, -2, 0});
    spring->SetSpring(100);
    spring->SetDamper(5);
    spring->SetMinDistance(0);
    spring->SetMaxDistance(2);
    StepSeconds(4.0);
    EXPECT_NEAR(Distance(), 2.f + 9.81f / 100.f, 0.01f);
    EXPECT_LT(ball->velocity().magnitude(), 0.05f);
}
