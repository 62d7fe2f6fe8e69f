// The traffic driver: its speed rules, the steer-back to the lane and the
// steer factor as tables; the horn, the block timer and the start speed on a
// real car stepped by hand (the driver's own physics step is not run).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/Templates.h"
#include "engine/math/Random.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Traffic::TrafficDriver;

// Checks the traffic driver in two ways. Tables call its static rules directly, with no scene, and
// compare the returned speeds, throttle, aim and steer factor. The other tests use a fixture that
// hangs a driver under a real car and initialises it with two road points and no traffic manager.
// They report obstacles through TriggerContact, advance DriveStep or StartSpeedStep by fixed time
// steps and then read the driver's fields, the wheels and the body's velocity. Init has to come
// before any lane set by hand, and a contact has to be repeated for a block to last.
TEST(TrafficDriverRules, CruiseVelocityByLimitDistanceAndBlock) {
    const struct {
        bool blocked;
        float limit, distance, kmh;
    } cases[] = {
        {false, 30.f, 29.f, 30.f},  // within 30 m of a 30 km/h point
        {false, 30.f, 31.f, 45.f},  // beyond it
        {false, 60.f, 10.f, 45.f},  // a limit above the cruise speed
        {true, 30.f, 10.f, 0.f},    // blocked
    };
    // Speeds go in as km/h and come out as metres per second, so the free rows expect 45 / 3.6 =
    // 12.5. The limit counts only when it is both near and below the cruise speed.
    for (const auto& c : cases)
        EXPECT_NEAR(TrafficDriver::CruiseVelocity(c.blocked, 45.f, c.limit, c.distance), c.kmh / 3.6f, 1e-5f)
            << c.limit << " at " << c.distance;
}

TEST(TrafficDriverRules, DesiredSpeedKeepsAFifthOfCruiseInTurnsAndThrottleHasADeadBand) {
    const float cruise = 45.f / 3.6f;
    // The size of the alignment scales the speed, not its sign: -0.5 still gives half. Below a
    // fifth the floor takes over, so 0.1 and 0 both give 0.2 x 12.5 = 2.5 m/s, and a car square to
    // its lane keeps rolling and can turn.
    const struct {
        float alignment, fraction;
    } turns[] = {{1.f, 1.f}, {0.f, 0.2f}, {0.1f, 0.2f}, {-0.5f, 0.5f}};
    for (const auto& t : turns)
        EXPECT_NEAR(TrafficDriver::DesiredSpeed(cruise, t.alignment), cruise * t.fraction, 1e-5f) << t.alignment;
    // A gap of 0.05 m/s either way leaves the throttle at 0, while 0.15 gives 1 or -1. The rows
    // stay clear of the edge of the band, where float rounding could decide the result.
    const struct {
        float desired, speed;
        int throttle;
    } throttles[] = {{5.f, 4.85f, 1}, {5.f, 4.95f, 0}, {5.f, 5.05f, 0}, {5.f, 5.15f, -1}, {0.f, 0.f, 0}};
    for (const auto& t : throttles) EXPECT_EQ(TrafficDriver::Throttle(t.desired, t.speed), t.throttle) << t.speed;
}

TEST(TrafficDriverRules, SteersBackToTheLaneOnlyBeyondATenthOfItsWidth) {
    const Vec3 start{0, 0, 0}, target{0, 0, 20};
    // With a lane 3 m wide the tolerance is 0.3 m to either side, so 0.31 is corrected and 0.29 is
    // left alone.
    const struct {
        float off;
        bool back;
    } cases[] = {{0.31f, true}, {0.29f, false}, {-0.31f, true}, {0.f, false}};
    for (const auto& c : cases) {
        const Vec3 pos{c.off, 0, 10};
        Vec3 aim = (target - pos).normalized();
        // ReturnToLine rewrites aim and alignment in place, so the direct line to the target is
        // kept here for comparison.
        const Vec3 straight = aim;
        float alignment = 0.8f;
        EXPECT_EQ(TrafficDriver::ReturnToLine(start, target, pos, 3.f, aim, alignment), c.back) << c.off;
        if (c.back) {
            EXPECT_FLOAT_EQ(alignment, 0.4f);
            // Four times the sideways part towards the lane.
            const Vec3 expected = (straight + Vec3{straight.x * 3.f, 0, 0}).normalized();
            // At 0.31 m off, the straight aim has x of about -0.031. Adding three more times that
            // part and normalising again gives about -0.123, a clearly sharper turn back.
            EXPECT_NEAR(aim.x, expected.x, 1e-5f);
            // The aim has to point against the offset, so the product is negative on both sides of
            // the lane.
            EXPECT_LT(aim.x * c.off, 0.f) << "towards the lane";
        } else {
            EXPECT_FLOAT_EQ(alignment, 0.8f);
            EXPECT_NEAR(aim.x, straight.x, 1e-6f);
        }
    }
    // A segment whose ends coincide is no lane to be off.
    EXPECT_EQ(TrafficDriver::OffLaneDistance(target, target, {5, 0, 5}), 0.f);
}

TEST(TrafficDriverRules, ACarShortOfItsLaneHeadsForTheLanesStart) {
    // The lane out of a crossing southwards, on the road's west half.
    const Vec3 start{-2.5f, 0, -8}, target{-2.5f, 0, -50};
    // Being short is measured along the lane only, with about 3 m allowed. The lane runs towards
    // negative z from -8, so z = -5.1 is 2.9 m short and -4.9 is 3.1 m short. The car at (5.5,
    // -11) is 8 m to the side but already past the start, so it goes for the target.
    const struct {
        Vec3 pos;
        bool toStart;
        const char* what;
    } cases[] = {
        {{11, 0, 2.5f}, true, "turning left into it from the east approach"},
        {{5.5f, 0, -11}, false, "beside the lane, level with its start"},
        {{-2.5f, 0, -5.1f}, false, "2.9 m short"},
        {{-2.5f, 0, -4.9f}, true, "3.1 m short"},
        {{-2.5f, 0, -20}, false, "on the lane"},
    };
    for (const auto& c : cases) {
        const Vec3 aim = TrafficDriver::AimPoint(start, target, c.pos);
        // The two checks together require one of the lane's own ends, never a point between them.
        EXPECT_EQ(aim == start, c.toStart) << c.what;
        EXPECT_EQ(aim == target, !c.toStart) << c.what;
    }
    EXPECT_EQ(TrafficDriver::AimPoint(target, target, {0, 0, 0}), target) << "a lane of no length";
}

TEST(TrafficDriverRules, SteerFactorNeverGoesNegative) {
    // The factor falls in a straight line from 1 at rest to 0 at 1.2 times the top speed,
    // whichever way the car moves. For a top speed of 100 km/h, 16.67 m/s is 60 km/h, half of 120,
    // hence 0.5. The 60 m/s row is 216 km/h, which would be negative without the clamp.
    const struct {
        float speed, maxSpeed, factor;
    } cases[] = {
        {0.f, 100.f, 1.f},
        {1.2f * 100.f / 3.6f / 2.f, 100.f, 0.5f},
        {-1.2f * 100.f / 3.6f / 2.f, 100.f, 0.5f},
        {1.2f * 100.f / 3.6f, 100.f, 0.f},
        {60.f, 100.f, 0.f},  // faster than 1.2 x MaxSpeed
        {0.f, 0.f, 0.f},     // no top speed
    };
    for (const auto& c : cases) {
        const float f = TrafficDriver::SteerFactor(c.speed, c.maxSpeed);
        EXPECT_NEAR(f, c.factor, 1e-5f) << c.speed << " / " << c.maxSpeed;
        // With no top speed the ratio would be 0 / 0, so the last row guards against NaN reaching
        // the steering.
        EXPECT_FALSE(std::isnan(f));
    }
}

class TrafficDriverTest : public test::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // A fixed seed, set before Init, keeps random choices such as the cruise speed the same
        // from run to run.
        engine::Random::InitState(77);
        car = &TakeCar({0, 1, 0});
        car->OnGround = true;
        GameObject* d = GameObject::Create("Driver", &car->transform());
        d->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        driver = d->AddComponent<TrafficDriver>();
        from = std::make_shared<Game::Traffic::RoadPoint>();
        to = std::make_shared<Game::Traffic::RoadPoint>();
        from->Point = {0, 0, 0};
        to->Point = {0, 0, 100};
        driver->Init(car->MainRigidbody(), nullptr, from, to, 1);
        // No traffic manager: the lane is set by hand.
        driver->startLine = {0, 1, 0};
        // Both lane ends are at the car's height and the lane runs straight along z, so the tests
        // can read speed along the lane as velocity z.
        driver->target = {0, 1, 100};
        blocker = StaticBox({0, 1, 3}, {1, 1, 1}, test::kSimpleStaticLayer)->GetComponent<engine::BoxCollider>();
    }

    test::CountingCar* car = nullptr;
    TrafficDriver* driver = nullptr;
    std::shared_ptr<Game::Traffic::RoadPoint> from, to;
    engine::BoxCollider* blocker = nullptr;
};

// The car came fresh from its pool, parked on its substrate with its wheels
// off: Init switches them on and takes them over, so they lose the parking
// brake, the step drives them and giving up control brakes them with the car
// part's torque.
TEST_F(TrafficDriverTest, ACarFreshFromItsPoolIsDrivenAndBrakedOnItsWheels) {
    const auto wheels = car->gameObject().GetComponentsInChildren<engine::WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u) << "switched on by Init";
    for (const engine::WheelCollider* w : wheels) {
        EXPECT_EQ(w->motorTorque(), 0.f);
        EXPECT_EQ(w->brakeTorque(), 0.f) << "the parking brake of " << Game::Vehicle::DrivableVehicle::BrakeTorqueOnStart;
    }
    // The throttle builds up from 0, so the wheels get several steps before their torque is
    // checked.
    for (int i = 0; i < 20; ++i) driver->DriveStep(0.01f);
    for (const engine::WheelCollider* w : wheels) EXPECT_GT(w->motorTorque(), 0.f);
    driver->DisableControll();
    // If the two torques were equal, the check below could not tell the driver's braking from the
    // parking brake.
    ASSERT_NE(driver->brakeTorque, Game::Vehicle::DrivableVehicle::BrakeTorqueOnStart);
    for (const engine::WheelCollider* w : wheels) {
        EXPECT_EQ(w->motorTorque(), 0.f);
        EXPECT_EQ(w->brakeTorque(), driver->brakeTorque);
    }
}

TEST_F(TrafficDriverTest, BlockedTheHornSoundsAfter3sThenEvery3To15s) {
    const float dt = 0.01f;
    std::vector<float> horns;
    for (int i = 0; i < 6000; ++i) {  // 60 s, kept blocked
        // A block lapses about 0.3 s after its last contact, so the contact is renewed before
        // every step.
        driver->TriggerContact(*blocker);
        const int before = driver->klaxonCount;
        driver->DriveStep(dt);
        // Step i ends at (i + 1) x dt, so a first horn at 3 s is counted at i = 299.
        if (driver->klaxonCount != before) horns.push_back(float(i + 1) * dt);
    }
    // Even with the longest waits the horn sounds at 3, 18, 33 and 48 s, so 60 s must hold at
    // least four.
    ASSERT_GE(horns.size(), 4u);
    EXPECT_NEAR(horns[0], 3.f, 0.02f);
    for (size_t i = 1; i < horns.size(); ++i) {
        EXPECT_GE(horns[i] - horns[i - 1], 3.f - 0.02f);
        EXPECT_LE(horns[i] - horns[i - 1], 15.f + 0.02f);
    }
    EXPECT_EQ(TrafficDriver::CruiseVelocity(driver->roadBlocked, 45.f, 45.f, 100.f), 0.f);
}

TEST_F(TrafficDriverTest, ThreeTenthsAfterTheLastContactItDrivesAgainFromNoThrottle) {
    const float dt = 0.01f;
    driver->TriggerContact(*blocker);
    driver->DriveStep(dt);
    EXPECT_TRUE(driver->roadBlocked);
    EXPECT_EQ(driver->accelerationImitation, 0.f);
    int steps = 0;
    // The cap ends the loop if the block never lifts; the count of 100 steps, 1 s, then fails the
    // check below.
    while (driver->roadBlocked && steps < 100) {
        driver->DriveStep(dt);
        ++steps;
    }
    // The tolerance accepts 28 to 32 steps, since the timer can only run out on a step.
    EXPECT_NEAR(float(steps) * dt, 0.3f, 0.025f);
    EXPECT_FALSE(driver->roadBlocked);
    driver->DriveStep(dt);
    EXPECT_GT(driver->accelerationImitation, 0.f);
    EXPECT_LT(driver->accelerationImitation, 0.01f) << "the throttle builds up from 0";
    // The end of a block also puts the horn's wait back to its minimum, so the next block does not
    // inherit a longer random one.
    EXPECT_EQ(driver->klaxonTimeout, TrafficDriver::KlaxonTimeoutMin);
}

TEST_F(TrafficDriverTest, StartSpeedBehindACarAtAStopBoxOrLaunchedAlongTheLane) {
    // Behind a same-facing car: its velocity.
    test::CountingCar& ahead = TakeCar({0, 1, 5});
    ahead.MainRigidbody()->SetVelocity({0, 0, 7});
    driver->TriggerContact(*ahead.gameObject().GetComponentInChildren<engine::BoxCollider>());
    EXPECT_TRUE(driver->StartSpeedStep(0.01f));
    EXPECT_NEAR(car->MainRigidbody()->velocity().z, 7.f, 1e-4f);

    // At a stop box: at rest.
    driver->Init(car->MainRigidbody(), nullptr, from, to, 1);
    // The car is given some speed first, so that standing still afterwards is the work of
    // StartSpeedStep.
    car->MainRigidbody()->SetVelocity({0, 0, 3});
    GameObject* stop = StaticBox({0, 1, 4}, {6, 2, 2}, 11);
    TrafficDriver::PseudoObstacleLayerNumber = 11;
    driver->TriggerContact(*stop->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(driver->StartSpeedStep(0.01f));
    EXPECT_EQ(car->MainRigidbody()->velocity().magnitude(), 0.f);

    // Free road: after 1 s, along the lane at the cruise speed.
    driver->Init(car->MainRigidbody(), nullptr, from, to, 1);
    // The lane is set again after Init because no manager is there to choose one.
    driver->startLine = {0, 1, 0};
    driver->target = {0, 1, 100};
    int frames = 0;
    while (!driver->StartSpeedStep(0.01f)) ++frames;
    // Only the steps that returned false were counted, so the final one is added: 99 + 1 steps
    // make 1 s.
    EXPECT_NEAR(float(frames + 1) * 0.01f, 1.f, 0.02f);
    // cruiseVel is in km/h and the body's velocity in m/s; a cruise of 36 would launch the car at
    // 10.
    EXPECT_NEAR(car->MainRigidbody()->velocity().z, driver->cruiseVel / 3.6f, 1e-4f);
    EXPECT_GE(driver->cruiseVel, 20.f);
    EXPECT_LT(driver->cruiseVel, 40.f) << "20 % to 39 % of 100 km/h";
}

TEST_F(TrafficDriverTest, SolidThingsAndStopBoxesBlockTheRoadOtherTriggersDoNot) {
    TrafficDriver::PseudoObstacleLayerNumber = 11;
    const struct {
        const char* what;
        bool trigger;
        int layer;
        bool blocks;
    } cases[] = {
        {"a wall", false, test::kSimpleStaticLayer, true},
        {"a stop box", true, 11, true},
        {"another car's look-ahead box", true, 0, false},
        {"a zone on a static layer", true, test::kSimpleStaticLayer, false},
    };
    for (const auto& c : cases) {
        // Init clears the block left by the row before; otherwise the look-ahead box, which comes
        // after the stop box, would seem to block.
        driver->Init(car->MainRigidbody(), nullptr, from, to, 1);
        GameObject* thing = StaticBox({0, 1, 4}, {2, 2, 2}, c.layer);
        auto* box = thing->GetComponent<engine::BoxCollider>();
        // A solid collider blocks, while a trigger does so only on the pseudo-obstacle layer; the
        // last row shows that a static layer is not enough.
        box->SetIsTrigger(c.trigger);
        driver->TriggerContact(*box);
        EXPECT_EQ(driver->roadBlocked, c.blocks) << c.what;
    }
}

TEST_F(TrafficDriverTest, ADriverCopiedFromItsTemplateRunsItsOwnSlowUpdate) {
    // Pooled drivers are copies: the look-ahead box of the copy follows its car's
    // speed (1.2 s of travel ahead), the template's stays as it was built.
    engine::Templates::Register("TestTrafficDriver", [](GameObject& root) {
        root.AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        root.AddComponent<TrafficDriver>();
    });
    GameObject* copy = engine::Instantiate("TestTrafficDriver", {{}, {}, &car->transform(), false});
    auto* copied = copy->GetComponent<TrafficDriver>();
    copied->Init(car->MainRigidbody(), nullptr, from, to, 1);
    copied->startLine = {0, 1, 0};
    copied->target = {0, 1, 100};
    driver->IsControlled = false;  // the fixture's own driver keeps out of it
    car->MainRigidbody()->SetVelocity({0, 0, 10});
    copied->DriveStep(0.01f);
    const auto* box = copy->GetComponent<engine::BoxCollider>();
    // At 10 m/s the box reaches 1.2 x 10 = 12 m. Its centre lies at half of that, so the near end
    // stays at the driver while the far end moves with speed.
    EXPECT_NEAR(box->size().z, 12.f, 0.05f);
    EXPECT_NEAR(box->center().z, 6.f, 0.03f);
    const auto* prototype = engine::Templates::Prototype("TestTrafficDriver")->GetComponent<engine::BoxCollider>();
    // A slow update still bound to the template would have stretched this box instead of the
    // copy's.
    EXPECT_FLOAT_EQ(prototype->size().z, 1.f);
}

}  // namespace
