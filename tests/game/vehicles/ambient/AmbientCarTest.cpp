// The second layer's car: the efficiency table, the speed limits' brake,
// the automatic box's shift up and the floored tyre stiffness, on the
// content's car standing on flat ground.
#include <gtest/gtest.h>

#include <cmath>

#include "content/templates/vehicles/AmbientCars.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "game/vehicles/ambient/VehicleControlTraffic.h"
#include "tests/game/vehicles/ambient/AmbientFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Checks single decisions of the traffic car by setting its state and calling PhysicsStep once by
// hand, then reading gear, wheel torques or tyre friction. Car supplies a started car whose driver
// outputs stay as the test sets them, so throttle and brake are plain inputs. The table and
// stiffness formulas are also called directly, without a car. Tests that loop over cases destroy
// each car before the next one is placed on the same spot.
class AmbientCarTest : public test::AmbientTest {
protected:
    // A car whose driver holds its outputs (ChasePlayer: the driver never
    // switches on, the car reads its last values), started and at rest.
    VehicleControlTraffic* Car() {
        content::RegisterAmbientCarTemplates();
        // Car runs once per case, but the ground is made only the first time and then shared.
        if (!ground_) ground_ = Ground();
        GameObject* car = engine::Instantiate(content::kAmbientCarTemplates[0], {});
        // Inactive while it is placed and given its status, so the Step below starts the car with
        // both already set.
        car->SetActive(false);
        car->transform().SetPosition({0, 0.8f, 0});
        car->GetComponent<AIVehicle>()->vehicleStatus = VehicleStatusTraffic::ChasePlayer;
        car->SetActive(true);
        Step();
        return car->GetComponent<VehicleControlTraffic>();
    }
    GameObject* ground_ = nullptr;
};

TEST_F(AmbientCarTest, EfficiencyIsReadFromTheTableBy250Rpm) {
    struct Case {
        float rpm, efficiency;
    };
    // Each entry covers 250 rpm: 2249 / 250 is 8.996 and still reads entry 8, the one for 2000,
    // while 2250 reaches entry 9. Below zero the first entry holds, and far above the table the
    // last one does.
    for (const Case c : {Case{0, 0.6f}, Case{2000, 1.f}, Case{2249, 1.f}, Case{2250, 0.95f}, Case{5200, 0.1f},
                         Case{5499, 0.05f}, Case{9000, 0.05f}, Case{-100, 0.6f}})
        EXPECT_FLOAT_EQ(VehicleControlTraffic::Efficiency(c.rpm), c.efficiency) << c.rpm;
}

TEST_F(AmbientCarTest, AboveTheSpeedLimitsTheDrivenWheelsBrake) {
    struct Case {
        int gear;
        float metresPerSecond;  // along the car's forward
        bool limited;
    };
    // 220 and 60 in the car's unit (x 2.7).
    for (const Case c : {Case{1, 90.f, true}, Case{1, 70.f, false}, Case{0, -30.f, true}, Case{0, -15.f, false}}) {
        VehicleControlTraffic* car = Car();
        AIVehicle* d = car->driver();
        d->AIAccel = 0.5f;
        d->AIBrake = false;
        car->currentGear = c.gear;
        car->gameObject().GetComponent<engine::Rigidbody>()->SetVelocity(car->transform().forward() * c.metresPerSecond);
        // A single direct call reads the velocity just set, and the torques are checked before the
        // simulation can change it.
        car->PhysicsStep(0.01f);
        for (const auto& w : car->wheels) {
            if (!w.drive) continue;
            // Comparing with limited tests both directions: the brake must be there above the
            // limit and must not be there below it.
            EXPECT_EQ(w.collider->brakeTorque() == VehicleControlTraffic::kLimitBrake, c.limited)
                << c.gear << " at " << c.metresPerSecond;
            if (c.limited) {
                EXPECT_EQ(w.collider->motorTorque(), 0.f);
            }
        }
        engine::Object::DestroyImmediate(&car->gameObject());
    }
}

TEST_F(AmbientCarTest, TheAutomaticBoxShiftsUpOnRevsThrottleAndSpeedWithoutBrake) {
    struct Case {
        float rpm, accel, metresPerSecond;
        bool brake;
        int gear;
    };
    // The first row meets every condition and shifts from 2 to 3. Each other row spoils just one
    // of them: revs, throttle, speed or brake, in that order, so a failure names the condition
    // that is ignored.
    const Case cases[] = {
        {3000, 0.5f, 10.f, false, 3}, {2400, 0.5f, 10.f, false, 2}, {3000, 0.f, 10.f, false, 2},
        {3000, 0.5f, 3.f, false, 2},  {3000, 0.5f, 10.f, true, 2},
    };
    for (const Case& c : cases) {
        VehicleControlTraffic* car = Car();
        car->driver()->AIAccel = c.accel;
        car->driver()->AIBrake = c.brake;
        // Set after Car has run its Step, so gear, revs and delay reach PhysicsStep as given here.
        car->currentGear = 2;
        car->motorRPM = c.rpm;
        car->shiftDelay = 0.f;
        car->gameObject().GetComponent<engine::Rigidbody>()->SetVelocity(car->transform().forward() * c.metresPerSecond);
        car->PhysicsStep(0.01f);
        EXPECT_EQ(car->currentGear, c.gear) << c.rpm << " rpm, throttle " << c.accel << ", " << c.metresPerSecond
                                            << " m/s, brake " << c.brake;
        engine::Object::DestroyImmediate(&car->gameObject());
    }
}

TEST_F(AmbientCarTest, ZeroSlipAtTheStartGivesFiniteStiffness) {
    // With no slip the divisor would be 0; the floor kMinSlipSum takes its place, which makes this
    // the largest stiffness a factor of 2 can give.
    EXPECT_FLOAT_EQ(VehicleControlTraffic::TyreStiffness(2.f, 0.f), 2.f / VehicleControlTraffic::kMinSlipSum);
    VehicleControlTraffic* car = Car();
    car->slip = 0.f;
    car->slip2 = 0.f;
    car->PhysicsStep(0.01f);
    for (const auto& w : car->wheels) {
        EXPECT_TRUE(std::isfinite(w.collider->forwardFriction().stiffness));
        // Only an upper bound, since a wheel may end with less; the floor guarantees it is not
        // exceeded.
        EXPECT_LE(w.collider->forwardFriction().stiffness, 2.f / VehicleControlTraffic::kMinSlipSum);
    }
}

}  // namespace
