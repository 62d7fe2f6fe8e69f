// Wheel colliders on the bench car: suspension, spin, brakes, tyres, steering,
// run-time changes, switching the wheels off and on, and what they push.
#include <cmath>
#include <functional>

#include "content/templates/vehicles/BenchCar.h"
#include "engine/core/objects/Templates.h"
#include "engine/math/Mathf.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;
using content::BenchCar;
using content::BenchCarTuning;

namespace {

// Exercises WheelCollider on the bench car, and on a two-wheeler and a light crate built by hand.
// WheelTest offers two starting points: Car() stands on a floor and has had two seconds to settle,
// while Lifted() hangs without gravity, its wheels touching nothing unless a test puts something
// there. A test then writes torques, steering or settings, steps the simulation and reads back the
// body's motion, the ground hits, the wheel poses and the rpm. Many expected values are computed
// from BenchCarTuning, so they move with the tuning. The friction curve at the end is evaluated
// alone, with no scene.
constexpr float kGravity = 9.81f;
// Assumes the weight is spread evenly: a 1000 kg car would put 2452.5 N on each wheel. The load
// checks allow 5 % around it.
constexpr float kWeightShare = BenchCarTuning::kMass * kGravity / 4.f;  // N per wheel

// Runs a function in every FixedUpdate, before the wheels.
class EachStep final : public Behaviour {
public:
    // May be left empty: FixedUpdate tests it first, as calling an empty std::function throws.
    std::function<void()> fn;

protected:
    void FixedUpdate() override {
        if (fn) fn();
    }
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class WheelTest : public PhysicsTest {
protected:
    // A bench car resting on a wide floor at its ride height.
    BenchCar Car(float yaw = 0.f) {
        Floor();
        BenchCar car = content::BuildBenchCar({0, content::BenchCarRideHeight(), 0}, yaw);
        // Lets the springs take up the load first, so that the settling does not show in what a
        // test measures.
        StepSeconds(2);
        return car;
    }
    // A bench car hanging high in the air with no gravity.
    BenchCar Lifted() {
        // No step is run here, so a caller must step before it reads contacts or poses.
        BenchCar car = content::BuildBenchCar({0, 20, 0});
        car.body->SetUseGravity(false);
        return car;
    }
    void ForEachWheel(BenchCar& car, const std::function<void(WheelCollider&)>& fn) {
        for (WheelCollider* w : car.wheels) fn(*w);
    }
    EachStep* EveryStep(std::function<void()> fn) {
        auto* e = GameObject::Create("EachStep")->AddComponent<EachStep>();
        // The function runs in each later fixed step and the tests capture their locals by
        // reference, so no step may run once those locals are gone.
        e->fn = std::move(fn);
        return e;
    }
    static float ForwardSpeed(const BenchCar& car) {
        // Signed: negative when the car rolls backwards, whichever way it is turned.
        return Vec3::Dot(car.body->velocity(), car.root->transform().forward());
    }
    static float TotalLoad(const BenchCar& car) {
        float sum = 0;
        for (WheelCollider* w : car.wheels) {
            WheelHit hit;
            // A wheel off the ground adds nothing, and its unfilled hit is not read.
            if (w->GetGroundHit(hit)) sum += hit.force;
        }
        return sum;
    }
};

}  // namespace

TEST_F(WheelTest, SettledCarCarriesItsWeightOnItsSpringsAndHoldsStillOnLightBrakes) {
    BenchCar car = Car();
    EXPECT_NEAR(car.body->position().y, content::BenchCarRideHeight(), 0.01f);
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << w->gameObject().name;
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(hit.force, kWeightShare, 0.05f * kWeightShare) << w->gameObject().name;
        EXPECT_NEAR(w->sprungMass(), BenchCarTuning::kMass / 4, 1e-3f);
        EXPECT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip));
        EXPECT_TRUE(Finite(hit.point) && Finite(hit.normal) && Finite(hit.forwardDir) && Finite(hit.sidewaysDir));
        EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
        EXPECT_EQ(hit.collider->gameObject().name, "Floor");
        EXPECT_TRUE(std::isfinite(w->rpm()));
    }
    ForEachWheel(car, [](WheelCollider& w) { w.SetBrakeTorque(10); });
    Vec3 start = car.body->position();
    StepSeconds(10);
    EXPECT_LT(Vec3::Distance(car.body->position(), start), 0.01f);
}

TEST_F(WheelTest, HeavyLandingNeverSinksTheBodyBelowTheCompressedWheels) {
    Floor();
    BenchCar car = content::BuildBenchCar({0, 4, 0});
    // At this body height the wheel mounts sit exactly one radius above the floor, which leaves no
    // travel. With mounts at -0.2 and a radius of 0.35, say, it would be 0.2 + 0.35 = 0.55.
    const float stopHeight = -BenchCarTuning::kWheelHeight + BenchCarTuning::kWheelRadius;  // fully compressed
    float lowest = 100;
    for (int i = 0; i < 300; ++i) {
        Step(1);
        // Taken every step, because the lowest point of the landing is brief and the car is back
        // at ride height by the end.
        lowest = std::min(lowest, car.body->position().y);
    }
    EXPECT_GT(lowest, stopHeight - 0.01f);
    EXPECT_NEAR(car.body->position().y, content::BenchCarRideHeight(), 0.01f) << "back on its springs";
}

struct SpringCase {
    SuspensionSpring spring;
    float travel;       // m
    float compression;  // m expected at rest: 1 - target of the travel, then load / spring
};

class RestPoint : public WheelTest, public testing::WithParamInterface<SpringCase> {};

// targetPosition 1 rides on the springs (the second traffic layer's cars ask
// for it with 25000 / 1500 over 0.2 m); 0 leaves the body on the stops.
TEST_P(RestPoint, TargetPositionIsTheSpringsRestPointAlongTheTravel) {
    Floor();
    BenchCar car = content::BuildBenchCar({0, 1.5f, 0});
    // Done before the first step, so the car comes down on springs that already have the case's
    // settings.
    ForEachWheel(car, [](WheelCollider& w) {
        w.SetSuspensionDistance(GetParam().travel);
        w.SetSuspensionSpring(GetParam().spring);
    });
    StepSeconds(4);
    for (WheelCollider* w : car.wheels) {
        Vec3 pos;
        Quat rot;
        w->GetWorldPose(pos, rot);
        // An unloaded wheel hangs a full travel below its mount, so whatever is missing from that
        // distance is compression: 0.3 m of travel with the wheel 0.12 m below gives 0.18 m.
        float compression = GetParam().travel - Vec3::Distance(pos, w->transform().position());
        EXPECT_NEAR(compression, GetParam().compression, 0.01f) << w->gameObject().name;
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, kWeightShare, 0.05f * kWeightShare);
    }
}

// Target 0.5 over 0.3 m puts the spring's rest point 0.15 m up the travel, and the load adds its
// own share on top. Target 0 already uses the whole 0.3 m, so the load has nothing left to
// compress and adds no share.
INSTANTIATE_TEST_SUITE_P(
    Targets, RestPoint,
    testing::Values(SpringCase{{35000, 4500, 1}, 0.3f, kWeightShare / 35000},
                    SpringCase{{35000, 4500, 0.5f}, 0.3f, 0.15f + kWeightShare / 35000},
                    SpringCase{{25000, 1500, 1}, 0.2f, kWeightShare / 25000},
                    SpringCase{{35000, 4500, 0}, 0.3f, 0.3f}));

struct DriveCase {
    float motor;  // N m per wheel
    float sign;   // of the speed it gives
};

class MotorTorque : public WheelTest, public testing::WithParamInterface<DriveCase> {};

TEST_P(MotorTorque, DrivesTheCarItsWayAndTheBigBrakeStopsItWithoutReversing) {
    BenchCar car = Car();
    ForEachWheel(car, [](WheelCollider& w) { w.SetMotorTorque(GetParam().motor); });
    StepSeconds(3);
    EXPECT_GT(ForwardSpeed(car) * GetParam().sign, 2.f);
    EXPECT_LT(std::fabs(car.body->velocity().x), 0.05f) << "straight on";
    // The direction under power is kept so that the braking loop can check both signs with one
    // comparison.
    float rpmSign = Mathf::Sign(car.wheels[0]->rpm());
    EXPECT_EQ(rpmSign, GetParam().sign);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip * GetParam().sign, 0.f) << "a driven tyre spins ahead of the ground";
    ForEachWheel(car, [](WheelCollider& w) {
        w.SetMotorTorque(0);
        // Far more than it takes to stop the wheel. Applied as a plain opposing torque, it would
        // fling the wheel backwards.
        w.SetBrakeTorque(800000);
    });
    for (int i = 0; i < 300; ++i) {
        // Checked after each step, since a reversal could last for one step and be gone by the
        // end.
        Step(1);
        for (WheelCollider* w : car.wheels) {
            ASSERT_TRUE(std::isfinite(w->rpm()));
            ASSERT_GE(w->rpm() * rpmSign, 0.f) << "a brake never turns the wheel back";
        }
    }
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
    EXPECT_TRUE(Finite(car.body->position()));
}

INSTANTIATE_TEST_SUITE_P(Signs, MotorTorque, testing::Values(DriveCase{400, 1}, DriveCase{-400, -1}));

class LiftedWheel : public WheelTest, public testing::WithParamInterface<float> {};

TEST_P(LiftedWheel, SpinsUpToAFiniteRpmOfTheTorquesSignAndTheBrakeStopsIt) {
    BenchCar car = Lifted();
    WheelCollider& w = *car.wheels[2];
    w.SetMotorTorque(GetParam());
    StepSeconds(20);
    float settled = w.rpm();
    StepSeconds(1);
    EXPECT_FALSE(w.isGrounded());
    ASSERT_TRUE(std::isfinite(w.rpm()));
    EXPECT_EQ(Mathf::Sign(w.rpm()), Mathf::Sign(GetParam()));
    EXPECT_NEAR(w.rpm(), settled, 0.01f * std::fabs(settled)) << "settled where damping meets the torque";
    // At the steady speed damping takes up the whole torque, so the spin is torque / damping in
    // rad/s. A torque of 75 with a damping rate of 0.25 would give 300 rad/s, and 300 * 60 / (2
    // pi) is about 2865 rpm.
    EXPECT_NEAR(w.rpm(), GetParam() / w.wheelDampingRate() * 60 / (2 * Mathf::PI), 0.05f * std::fabs(settled));
    EXPECT_EQ(car.wheels[3]->rpm(), 0.f) << "an undriven wheel stays still";
    w.SetMotorTorque(0);
    w.SetBrakeTorque(800000);
    // One step has to be enough, and the result exactly 0: the brake ends at standstill and does
    // not pass it.
    Step(1);
    EXPECT_EQ(w.rpm(), 0.f);
    StepSeconds(1);
    EXPECT_EQ(w.rpm(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Torques, LiftedWheel, testing::Values(75.f, -75.f));

TEST_F(WheelTest, RollingWheelsReadTheGroundSpeedInRpm) {
    BenchCar car = Car();
    car.body->SetVelocity(car.root->transform().forward() * 12.f);
    StepSeconds(1);
    float v = ForwardSpeed(car);
    ASSERT_GT(v, 8.f);
    // Speed over circumference gives turns per second: 10 m/s on a 0.5 m radius would be 3.18
    // turns, or 191 rpm.
    float expected = v / (2 * Mathf::PI * BenchCarTuning::kWheelRadius) * 60;
    for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->rpm(), expected, 0.05f * expected) << w->gameObject().name;
}

struct SteerCase {
    float angle;  // degrees on the front wheels
    float side;   // +1: the car ends up turned right
};

class Steering : public WheelTest, public testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, PositiveAnglesTurnRight) {
    BenchCar car = Car();
    ForEachWheel(car, [](WheelCollider& w) { w.SetMotorTorque(300); });
    car.wheels[0]->SetSteerAngle(GetParam().angle);
    car.wheels[1]->SetSteerAngle(GetParam().angle);
    StepSeconds(3);
    Vec3 heading = car.root->transform().forward();
    // Multiplying by the side folds left and right into one check. A heading.x of 0.3 is a turn of
    // about 17 degrees away from +z.
    EXPECT_GT(heading.x * GetParam().side, 0.3f);
    EXPECT_GT(car.body->position().x * GetParam().side, 1.f);
    EXPECT_GT(car.root->transform().up().y, 0.95f) << "still upright";
}

INSTANTIATE_TEST_SUITE_P(Angles, Steering, testing::Values(SteerCase{30, 1}, SteerCase{-30, -1}));

struct PushCase {
    float share;  // of the car's weight, pushed sideways at the contacts' height
    bool slides;
};

class SidewaysPush : public WheelTest, public testing::WithParamInterface<PushCase> {};

// The default sideways curve peaks at 1 x load and settles at 0.75 x load.
TEST_P(SidewaysPush, BelowTheExtremumHoldsBeyondTheAsymptoteSlides) {
    BenchCar car = Car();
    const float push = GetParam().share * BenchCarTuning::kMass * kGravity;
    EveryStep([&] {
        // One ride height below the body is the level of the contacts. A push at the body's centre
        // would also roll the car and shift load between its wheels.
        Vec3 low = car.body->position() - Vec3::up() * content::BenchCarRideHeight();
        car.body->AddForceAtPosition(car.root->transform().right() * push, low);
    });
    auto sideways = [&] { return Vec3::Dot(car.body->velocity(), car.root->transform().right()); };
    // Two readings half a second apart tell a car that creeps at a steady speed from one that is
    // speeding up.
    StepSeconds(1.5);
    float early = sideways();
    StepSeconds(0.5);
    if (GetParam().slides) {
        EXPECT_GT(sideways(), 3.f);
        WheelHit hit;
        ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
        EXPECT_GT(hit.sidewaysSlip, 0.f) << "sliding to the right";
        EXPECT_GT(sideways(), early + 1.f) << "speeding up";
    } else {
        // A slip-driven tyre holds at a steady small slip.
        EXPECT_LT(sideways(), 0.5f);
        EXPECT_NEAR(sideways(), early, 0.05f) << "not speeding up";
    }
}

// 0.8 lies above the asymptote of 0.75 but below the peak of 1, so it holds just as long as the
// tyre has not passed the peak. At 1.2 the tyre slides and about 1.2 - 0.75 = 0.45 of the weight
// is left over, which adds some 2.2 m/s in the last half second.
INSTANTIATE_TEST_SUITE_P(Pushes, SidewaysPush,
                         testing::Values(PushCase{0.5f, false}, PushCase{0.8f, false}, PushCase{1.2f, true}));

TEST_F(WheelTest, BiggerWheelsLiftTheBodyAndThePoseFollowsTheSuspension) {
    BenchCar car = Car();
    float before = car.body->position().y;
    for (WheelCollider* w : car.wheels) {
        Vec3 pos;
        Quat rot;
        w->GetWorldPose(pos, rot);
        // The share of the travel still extended: 1 is hanging free, 0 is on the stops.
        float ratio = Vec3::Distance(pos, w->transform().position()) / w->suspensionDistance();
        EXPECT_GT(ratio, 0.f);
        EXPECT_LT(ratio, 0.9f) << "compressed under load";
        // Load and springs stay the same, so the compression at rest does too, and the body must
        // rise by the added radius alone.
        w->SetRadius(w->radius() + 0.1f);
    }
    StepSeconds(1);
    EXPECT_NEAR(car.body->position().y - before, 0.1f, 0.01f);

    BenchCar up = Lifted();
    Step(1);
    for (WheelCollider* w : up.wheels) {
        Vec3 pos;
        Quat rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(Vec3::Distance(pos, w->transform().position()) / w->suspensionDistance(), 1.f, 1e-4f);
    }
}

TEST_F(WheelTest, PoseTurnsWithSteerAndRollsForward) {
    BenchCar car = Car();
    WheelCollider& w = *car.wheels[0];
    w.SetSteerAngle(30);
    Step(1);
    Vec3 pos;
    Quat rot;
    w.GetWorldPose(pos, rot);
    // The car is at rest, so steering accounts for nearly all of the turn: x is sin 30 = 0.5.
    Vec3 heading = rot * Vec3::forward();
    EXPECT_NEAR(heading.x, std::sin(30 * Mathf::Deg2Rad), 1e-3f) << "steered right";
    w.SetSteerAngle(0);
    car.body->SetVelocity(Vec3::forward() * 2.f);
    Step(10);  // 0.1 s at about 5.7 rad/s: under a quarter turn
    w.GetWorldPose(pos, rot);
    Vec3 top = rot * Vec3::up();
    // Steering is back at 0, so the roll alone tips the wheel's up axis. A full 0.1 s at 5.7 rad/s
    // would be 0.57 rad, with z about 0.54. The limit of 0.2 leaves room for the wheel spinning up
    // from rest.
    EXPECT_GT(top.z, 0.2f) << "the top of a wheel rolling forward moves forward";
}

struct SwitchCase {
    const char* name;
    std::function<void(WheelCollider&, bool)> set;
};

class WheelsOff : public WheelTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(WheelsOff, BodyRestsOnItsColliderAndTheWheelsTakeItBack) {
    BenchCar car = Car();
    ForEachWheel(car, [](WheelCollider& w) { GetParam().set(w, false); });
    StepSeconds(2);
    // With no wheel holding it, the body comes down on its own box, so its centre rests at half
    // the box's height.
    EXPECT_NEAR(car.body->position().y, BenchCarTuning::kHeight / 2, 0.02f);
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        EXPECT_FALSE(w->isGrounded());
        EXPECT_FALSE(w->GetGroundHit(hit));
    }
    ForEachWheel(car, [](WheelCollider& w) { GetParam().set(w, true); });
    StepSeconds(3);
    EXPECT_NEAR(car.body->position().y, content::BenchCarRideHeight(), 0.02f);
    EXPECT_NEAR(TotalLoad(car), 4 * kWeightShare, 0.05f * 4 * kWeightShare);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WheelsOff,
    testing::Values(SwitchCase{"ObjectDeactivated", [](WheelCollider& w, bool on) { w.gameObject().SetActive(on); }},
                    SwitchCase{"ComponentDisabled", [](WheelCollider& w, bool on) { w.SetEnabled(on); }}),
    [](const testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

TEST_F(WheelTest, FrictionRewrittenEveryStepWithStiffTyresKeepsTheCarStable) {
    BenchCar car = Car();
    int step = 0;
    EveryStep([&] {
        // Stiffness = base / (slip + slip2), the slips swinging from loose to almost none.
        float slip = 0.01f + 2.5f * (1 + std::sin(float(step) * 0.05f)), slip2 = step % 200 < 20 ? 2.f : 0.f;
        // Runs from about 0.29 (2 / 7.01) to about 200 (2 / 0.01), and is 2 / 4.51 = 0.44 at step
        // 0. The 0.01 inside `slip` keeps the divisor above zero.
        float stiffness = 2.f / (slip + slip2);
        float steer = 20.f * std::sin(float(step) * 0.013f);
        float speed = car.body->velocity().magnitude() * 2.7f;
        for (size_t i = 0; i < car.wheels.size(); ++i) {
            WheelCollider& w = *car.wheels[i];
            w.SetForwardFriction({2.f, 1.f, 20.f, 5000.f, stiffness});
            WheelFrictionCurve side = w.sidewaysFriction();
            side.extremumSlip = std::fabs(steer / 60.f) + 0.3f;
            // The value read here is the one written a step earlier, so the speed factor would
            // compound without the clamp. At 10 m/s a value of 1 becomes 27 / 50 = 0.54 and is
            // raised to 1 again.
            side.extremumValue = std::clamp(side.extremumValue * speed / 50.f, 1.f, 3.f);
            side.asymptoteSlip = 2.f;
            side.asymptoteValue = 7500.f;
            side.stiffness = stiffness;
            w.SetSidewaysFriction(side);
            // Cycles of 300 steps: 200 under power without brakes, then 100 braking without power.
            w.SetMotorTorque(step % 300 < 200 ? 500.f : 0.f);
            w.SetBrakeTorque(step % 300 < 200 ? 0.f : 2000.f);
            if (car.IsFront(i)) w.SetSteerAngle(steer);
        }
        // Advanced after the loop, so all the wheels get the settings of the same step.
        ++step;
    });
    for (int i = 0; i < 1000; ++i) {
        Step(1);
        ASSERT_TRUE(Finite(car.body->position()) && Finite(car.body->velocity())) << "step " << i;
        ASSERT_GT(car.root->transform().up().y, 0.8f) << "rolled over at step " << i;
        ASSERT_LT(car.body->velocity().magnitude(), 40.f) << "step " << i;
        ASSERT_LT(std::fabs(car.body->velocity().y), 3.f) << "step " << i;
        for (WheelCollider* w : car.wheels) {
            WheelHit hit;
            if (w->GetGroundHit(hit)) {
                ASSERT_TRUE(std::isfinite(hit.force) && hit.force < 1e6f) << "step " << i;
            }
        }
    }
}

struct GroundCase {
    const char* name;
    bool trigger;
    bool ignoredLayer;
    bool grounded;
};

class GroundFilter : public WheelTest, public testing::WithParamInterface<GroundCase> {};

TEST_P(GroundFilter, TriggersAndLayersTheMatrixIgnoresAreNotGround) {
    BoxCollider* floor = Floor();
    floor->SetIsTrigger(GetParam().trigger);
    floor->gameObject().layer = 9;
    BenchCar car = content::BuildBenchCar({0, content::BenchCarRideHeight(), 0});
    // Without gravity the car stays at ride height even when no wheel finds ground, so the reading
    // depends on the filter and not on a fall.
    car.body->SetUseGravity(false);
    // The wheel object's own layer is the one matched against the floor's. The car's root keeps
    // its layer.
    for (WheelCollider* w : car.wheels) w->gameObject().layer = 10;
    Physics::IgnoreLayerCollision(10, 9, GetParam().ignoredLayer);
    Step(2);
    for (WheelCollider* w : car.wheels) EXPECT_EQ(w->isGrounded(), GetParam().grounded) << w->gameObject().name;
    Physics::IgnoreLayerCollision(10, 9, false);
}

INSTANTIATE_TEST_SUITE_P(Grounds, GroundFilter,
                         testing::Values(GroundCase{"Solid", false, false, true}, GroundCase{"Trigger", true, false, false},
                                         GroundCase{"IgnoredLayer", false, true, false}),
                         [](const testing::TestParamInfo<GroundCase>& i) { return std::string(i.param.name); });

TEST_F(WheelTest, TheCarsOwnPartsUnderAWheelAreNotGround) {
    BenchCar car = Lifted();
    // A skirt of the body's own shape right under the front left wheel.
    Box("Skirt", {-0.8f, -0.6f, 1.35f}, {0.5f, 0.1f, 0.5f}, false, &car.root->transform());
    Box("Crate", {-0.8f, 20 - 0.75f, -1.35f}, {0.5f, 0.1f, 0.5f});  // a static box under the rear left one
    Step(2);
    // The skirt sits higher than the crate, so distance is not why this wheel finds nothing: the
    // skirt belongs to the wheel's own body. The crate shows that a separate box of the same size
    // is found.
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    EXPECT_TRUE(car.wheels[2]->isGrounded());
}

TEST_F(WheelTest, EachWheelOfEachCarFindsWhatLiesUnderItself) {
    // Two lifted cars side by side (their wheels looked at in one pass),
    // a crate under one wheel of each.
    BenchCar a = Lifted();
    BenchCar b = content::BuildBenchCar({4, 20, 0});
    b.body->SetUseGravity(false);
    Box("UnderA", {-0.8f, 20 - 0.75f, -1.35f}, {0.5f, 0.1f, 0.5f});
    // Car b stands at x 4, so 4.8 is under its front right wheel, while car a has its crate at the
    // rear left. Mixing up cars or wheels would name the wrong crate.
    Box("UnderB", {4.8f, 20 - 0.75f, 1.35f}, {0.5f, 0.1f, 0.5f});
    Step(2);
    const struct {
        BenchCar* car;
        const char* crate;
    } cars[] = {{&a, "UnderA"}, {&b, "UnderB"}};
    for (const auto& c : cars) {
        int grounded = 0;
        for (WheelCollider* w : c.car->wheels) {
            WheelHit hit;
            if (!w->GetGroundHit(hit)) continue;
            ++grounded;
            EXPECT_EQ(hit.collider->gameObject().name, c.crate) << w->gameObject().name;
            EXPECT_NEAR(std::fabs(hit.point.x - w->transform().position().x), 0.f, 1e-3f) << "straight under it";
        }
        EXPECT_EQ(grounded, 1) << c.crate;
    }
}

TEST_F(WheelTest, TheReactionPushesADynamicBodyUnderTheWheels) {
    Rigidbody* raft = Body(*Box("Raft", {0, -0.5f, 0}, {10, 1, 10}), 3000);
    // Without gravity the raft moves only if the car pushes it.
    raft->SetUseGravity(false);
    BenchCar car = content::BuildBenchCar({0, content::BenchCarRideHeight(), 0});
    StepSeconds(0.5);
    EXPECT_LT(raft->velocity().y, -0.5f) << "the car's weight pushes the floating raft down";
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Raft");
    // The same share as on a fixed floor: ground that gives way does not change the mass a wheel
    // carries.
    EXPECT_NEAR(car.wheels[0]->sprungMass(), BenchCarTuning::kMass / 4, 1e-3f);
}

TEST_F(WheelTest, ASleepingCarStaysPutUntilATorqueOrSteerWriteWakesIt) {
    BenchCar car = Car();
    // Forced, so the test does not depend on when the engine would let the car sleep by itself.
    car.body->Sleep();
    Vec3 start = car.body->position();
    StepSeconds(1);
    EXPECT_TRUE(car.body->IsSleeping()) << "resting wheels do not wake it";
    EXPECT_EQ(car.body->position(), start);
    EXPECT_NEAR(TotalLoad(car), 4 * kWeightShare, 0.05f * 4 * kWeightShare) << "still carried";
    car.wheels[0]->SetMotorTorque(0);
    EXPECT_TRUE(car.body->IsSleeping()) << "writing the same value changes nothing";
    car.wheels[0]->SetSteerAngle(10);
    EXPECT_FALSE(car.body->IsSleeping());
    // Back to sleep, so that the motor torque write is tested as a waker on its own.
    car.body->Sleep();
    car.wheels[1]->SetMotorTorque(200);
    EXPECT_FALSE(car.body->IsSleeping());
}

TEST_F(WheelTest, ACopiedCarTakesTheSettingsButNotTheSpinAndRollsOnItsOwn) {
    BenchCar car = Car();
    car.wheels[0]->SetWheelDampingRate(2.f);
    car.body->SetVelocity(Vec3::forward() * 5.f);
    Step(5);
    ASSERT_GT(car.wheels[0]->rpm(), 10.f);
    Placement at;
    at.position = Vec3(10, content::BenchCarRideHeight(), 0);
    GameObject* copy = Instantiate(*car.root, at);
    auto* wheel = copy->transform().Find("WheelFL")->gameObject().GetComponent<WheelCollider>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->wheelDampingRate(), 2.f);
    EXPECT_EQ(wheel->radius(), BenchCarTuning::kWheelRadius);
    // Read before any step runs, so this is the state the copy itself starts with.
    EXPECT_EQ(wheel->rpm(), 0.f);
    EXPECT_FALSE(wheel->isGrounded());
    // Cancels any speed the copy may have taken from the original, so it settles where it was
    // placed.
    copy->GetComponent<Rigidbody>()->SetVelocity(Vec3::zero());
    StepSeconds(2);
    EXPECT_TRUE(wheel->isGrounded());
    EXPECT_NEAR(copy->transform().position().y, content::BenchCarRideHeight(), 0.01f);
}

TEST_F(WheelTest, AnUprightTwoWheelerRidesOnItsTwoWheels) {
    Floor();
    BoxCollider* frame = Box("Bike", {0, 0.9f, 0}, {0.4f, 0.6f, 1.8f});
    Rigidbody* bike = Body(*frame, 250);
    // Held upright: no roll, no pitch about its own axes.
    bike->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    WheelCollider* wheels[2];
    for (int i = 0; i < 2; ++i) {
        // The mounts are at y 0.9 - 0.2 = 0.7. A radius of 0.3 and 0.2 m of travel reach down to y
        // 0.2, so the bike drops that far before its wheels touch.
        GameObject* w = Object(i == 0 ? "Front" : "Rear", {0, -0.2f, i == 0 ? 0.7f : -0.7f}, &frame->transform());
        wheels[i] = w->AddComponent<WheelCollider>();
        wheels[i]->SetRadius(0.3f);
        wheels[i]->SetSuspensionDistance(0.2f);
        wheels[i]->SetSuspensionSpring({20000, 2000, 1});
    }
    StepSeconds(2);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // Half of 250 * 9.81 is about 1226 N. On a spring of 20000 that is 6 cm of compression,
        // well inside the 0.2 m of travel.
        EXPECT_NEAR(hit.force, 250 * kGravity / 2, 0.05f * 250 * kGravity / 2);
        EXPECT_NEAR(w->sprungMass(), 125.f, 1e-3f);
    }
    wheels[1]->SetMotorTorque(100);
    StepSeconds(3);
    EXPECT_GT(bike->velocity().z, 2.f);
    EXPECT_GT(frame->transform().up().y, 0.99f);
    EXPECT_TRUE(Finite(bike->angularVelocity()));
}

TEST_F(WheelTest, ALightBodyOnStiffDefaultSpringsSettles) {
    Floor();
    BoxCollider* crate = Box("Crate", {0, 1, 0}, {1, 0.4f, 1});
    Rigidbody* body = Body(*crate, 4);
    for (float x : {-0.4f, 0.4f}) {
        // The wheels keep their default settings, yet each has just 4 * 9.81 / 4 = 9.81 N to
        // carry. A spring force far above that can throw so light a body past its rest point
        // within one step, and it would never settle.
        for (float z : {-0.4f, 0.4f}) Object("Wheel", {x, 0, z}, &crate->transform())->AddComponent<WheelCollider>();
    }
    StepSeconds(3);
    EXPECT_TRUE(Finite(body->position()));
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    EXPECT_LT(body->angularVelocity().magnitude(), 0.05f);
    EXPECT_GT(crate->transform().up().y, 0.99f);
    EXPECT_GT(body->position().y, 0.5f) << "on its wheels (radius 0.5)";
}

TEST_F(WheelTest, ResetStopsTheSpinAndForgetsTheContact) {
    BenchCar car = Lifted();
    WheelCollider& w = *car.wheels[0];
    w.SetMotorTorque(50);
    StepSeconds(1);
    ASSERT_GT(w.rpm(), 10.f);
    w.Reset();
    EXPECT_EQ(w.rpm(), 0.f);
    EXPECT_FALSE(w.isGrounded());
}

TEST_F(WheelTest, BadSettingsAreRefusedAndTheWheelStaysSound) {
    BenchCar car = Lifted();
    WheelCollider& w = *car.wheels[0];
    w.SetRadius(std::nanf(""));
    w.SetMotorTorque(std::numeric_limits<float>::infinity());
    // The last field is the stiffness. The infinite value must not get through, so the wheel still
    // reads 1 below.
    w.SetForwardFriction({1, 1, 2, 1, std::numeric_limits<float>::infinity()});
    w.SetBrakeTorque(-5);
    EXPECT_EQ(w.radius(), BenchCarTuning::kWheelRadius);
    EXPECT_EQ(w.motorTorque(), 0.f);
    EXPECT_EQ(w.forwardFriction().stiffness, 1.f);
    EXPECT_EQ(w.brakeTorque(), 0.f);
    // The outcome only has to be positive: the test leaves open which radius the wheel ends up
    // with.
    w.SetRadius(-1);
    EXPECT_GT(w.radius(), 0.f);
    Step(5);
    EXPECT_TRUE(std::isfinite(w.rpm()));
}

struct CurveCase {
    float slip;
    float expected;
};

class FrictionCurve : public testing::TestWithParam<CurveCase> {};

// extremum (0.4, 1), asymptote (0.8, 0.5), stiffness 2.
TEST_P(FrictionCurve, PassesThroughItsPointsAndIsFlatBeyond) {
    WheelFrictionCurve c{0.4f, 1.f, 0.8f, 0.5f, 2.f};
    EXPECT_NEAR(c.Evaluate(GetParam().slip), GetParam().expected, 1e-4f);
    EXPECT_NEAR(c.Evaluate(-GetParam().slip), GetParam().expected, 1e-4f) << "symmetric";
}

// Each expected value is the curve times the stiffness of 2. At slip 0.2, halfway to the peak, the
// curve gives 0.75, more than the 0.5 of a straight line, so it rises faster at first. At 0.6 it
// is midway between 1 and 0.5, again 0.75. At 5 it still has the asymptote's 0.5.
INSTANTIATE_TEST_SUITE_P(Points, FrictionCurve,
                         testing::Values(CurveCase{0.f, 0.f}, CurveCase{0.2f, 1.5f}, CurveCase{0.4f, 2.f},
                                         CurveCase{0.6f, 1.5f}, CurveCase{0.8f, 1.f}, CurveCase{5.f, 1.f}));
