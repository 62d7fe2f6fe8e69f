// The car's driving model, one step at a time: braking and motor torques,
// the speed limits, the six gears and the engine pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

using namespace engine;
using namespace Game::Vehicle;

namespace {

// Drives a car's controller by hand, one DriveStep or ShiftGears call at a time, then reads back
// torques, gear, gear effect and pitch. Drive() has to run first in each test, because it sets the
// car_ that SetSpeed and Wheels dereference. DriveStep takes its speed from the rigidbody, while
// the gear test writes the controller's speed field itself and calls ShiftGears alone.
constexpr float kStep = 0.01f;     // s
constexpr float kUntouched = 12345.f;  // N m: a motor torque no step writes

class CarControllerTest : public test::VehicleTest {
protected:
    CarController& Drive() {
        test::CountingCar& car = TakeCar({0.f, 5.f, 0.f});
        car_ = &car;
        car.Drive(nullptr);
        return *dynamic_cast<CarController*>(car.controller.get());
    }
    // The car is taken unturned, so +z is forward; a negative value rolls it backwards. 36 km/h
    // becomes 10 m/s.
    void SetSpeed(float kmh) { car_->MainRigidbody()->SetVelocity({0.f, 0.f, kmh / 3.6f}); }
    std::vector<WheelCollider*> Wheels() const {
        return car_->gameObject().GetComponentsInChildren<WheelCollider>(true);
    }
    test::CountingCar* car_ = nullptr;
};

struct StepCase {
    const char* name;
    float throttle;
    float kmh;
    bool engineOn;
    bool drives;   // the wheels (and a grounded body) get the drive
    bool braking;
    float motor;   // N m per wheel when it drives
    float brake;
};

class DriveStepTest : public CarControllerTest, public testing::WithParamInterface<StepCase> {};

TEST_P(DriveStepTest, SetsTheWheelTorques) {
    const StepCase& c = GetParam();
    CarController& controller = Drive();
    ASSERT_EQ(Wheels().size(), 4u);
    // Zero is a legal motor torque, so an odd marker value is needed to tell "wrote 0" from "wrote
    // nothing".
    for (WheelCollider* w : Wheels()) w->SetMotorTorque(kUntouched);
    controller.engineEnabled = c.engineOn;
    SetSpeed(c.kmh);
    controller.DriveStep(c.throttle, 0.f, kStep);
    EXPECT_EQ(controller.isBraking, c.braking);
    for (WheelCollider* w : Wheels()) {
        // With drives false, the motor and brake values of the case are not compared.
        if (!c.drives) {
            EXPECT_FLOAT_EQ(w->motorTorque(), kUntouched) << "no drive at the limit";
            continue;
        }
        EXPECT_FLOAT_EQ(w->motorTorque(), c.motor);
        EXPECT_FLOAT_EQ(w->brakeTorque(), c.brake);
    }
}

// The cases sit on both sides of each limit: forward drive ends at 100 km/h and reverse at 50, the
// limit itself included. Throttle against the motion brakes instead, even at 100 km/h or with the
// engine off, but -1 at 0.5 km/h already counts as reversing.
INSTANTIATE_TEST_SUITE_P(
    Steps, DriveStepTest,
    testing::Values(StepCase{"ReverseAtHalfAKmhIsNotBraking", -1.f, 0.5f, true, true, false, -75.f, 0.f},
                    StepCase{"ReverseWhileGoingForwardBrakes", -1.f, 10.f, true, true, true, 0.f, 800000.f},
                    StepCase{"ForwardWhileReversingBrakes", 1.f, -3.f, true, true, true, 0.f, 800000.f},
                    StepCase{"BelowTheTopSpeed", 1.f, 99.f, true, true, false, 75.f, 0.f},
                    StepCase{"AtTheTopSpeed", 1.f, 100.f, true, false, false, 0.f, 0.f},
                    StepCase{"BrakingAtTheTopSpeed", -1.f, 100.f, true, true, true, 0.f, 800000.f},
                    StepCase{"ReverseBelowHalfTheTopSpeed", -1.f, -49.f, true, true, false, -75.f, 0.f},
                    StepCase{"ReverseAtHalfTheTopSpeed", -1.f, -50.f, true, false, false, 0.f, 0.f},
                    StepCase{"EngineOffStillBrakes", -1.f, 10.f, false, true, true, 0.f, 800000.f},
                    StepCase{"EngineOffGivesNoMotor", 1.f, 0.5f, false, true, false, 0.f, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarControllerTest, ThrustNeedsEveryWheelOnTheGround) {
    CarController& controller = Drive();
    controller.DriveStep(1.f, 0.f, kStep);
    // Without a physics step a wrongly applied push would not show in the velocity yet. Gravity
    // does not matter, as z alone is checked.
    Step();
    EXPECT_NEAR(car_->MainRigidbody()->velocity().z, 0.f, 1e-3f) << "floating: no push";
}

TEST_F(CarControllerTest, SixGearsUpAndDown) {
    CarController& controller = Drive();
    EXPECT_FLOAT_EQ(controller.speedToNextGear, 14.f);
    EXPECT_NEAR(controller.shiftGearTimeOut, 100.f / 84.f, 1e-5f);
    auto run = [&](float kmh, float throttle, float seconds) {
        controller.speed = kmh;
        // Rounded, because a float quotient just under a whole number would lose a call when cut
        // to int.
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) controller.ShiftGears(throttle);
    };
    run(13.f, 1.f, 0.02f);
    EXPECT_EQ(controller.currGear, 0) << "gear 0 lasts up to 14 km/h";
    run(15.f, 1.f, kStep);
    EXPECT_EQ(controller.currGear, 1);
    EXPECT_NEAR(controller.gearEffect, 0.5f, 1e-3f) << "halved on the up-shift";
    // 118 calls make 1.18 s, just short of the 1.19 s time-out; the three calls after them pass it
    // at 1.21 s.
    run(15.f, 1.f, 1.18f);
    EXPECT_EQ(controller.currGear, 1) << "inside the time-out";
    run(15.f, 1.f, 0.03f);
    EXPECT_EQ(controller.currGear, 2) << "a time-out later";
    // Gear g holds at 14 * g and gives way above it: 28 km/h stays in 2, 29 goes to 3. Each run of
    // 1.3 s outlasts the time-out, and 29 is too slow for another shift at 42.
    for (int gear = 2; gear <= 5; ++gear) {
        run(14.f * gear, 1.f, 1.3f);
        EXPECT_EQ(controller.currGear, gear) << "not above " << 14 * gear;
        run(14.f * gear + 1.f, 1.f, 1.3f);
        EXPECT_EQ(controller.currGear, gear + 1);
    }
    // The gear factor of an up-shift from 2 eases the push back from a half
    // by |r| per second, r taken in the old gear: g / 6 is real division.
    controller.currGear = 2;
    // Cleared so that the single call below may shift at once.
    controller.shiftGearTimer = 0.f;
    run(29.f, 1.f, kStep);
    // r = 1 - 0.5 * (0.3333 + 1.0714) = 0.2976, so one step gives 0.50149. With 2 / 6 cut to 0 it
    // would be 0.50232.
    const float r = 1.f - 0.5f * (2.f / 6.f + (29.f - 14.f) / 14.f);
    EXPECT_EQ(controller.currGear, 3);
    EXPECT_FLOAT_EQ(controller.gearEffect, 0.5f + 0.5f * r * kStep);
    // Three shifts are left and need about 3.6 s; the rest of the 6 s shows that gear 6 is not
    // passed.
    run(200.f, 1.f, 6.f);
    EXPECT_EQ(controller.currGear, 6) << "the top gear";
    controller.currGear = 3;
    run(21.f, 1.f, 1.3f);
    EXPECT_EQ(controller.currGear, 3);
    run(20.9f, 1.f, 1.3f);
    EXPECT_EQ(controller.currGear, 2) << "down below 21";
    controller.currGear = 0;
    // 15 km/h left gear 0 at full throttle above, so here the throttle alone holds it.
    run(15.f, 0.19f, 2.f);
    EXPECT_EQ(controller.currGear, 0) << "a light throttle keeps the gear";
    run(-5.f, -1.f, 2.f);
    EXPECT_EQ(controller.currGear, 0);
}

TEST_F(CarControllerTest, ATopSpeedOfZeroGivesNoNaN) {
    // The player must be in place before Drive(), since the gear step is expected to be 0 straight
    // after it.
    GameObject* hero = GameObject::Create("Hero");
    auto* player = hero->AddComponent<Game::Character::Player>();  // no upgrade table: every stat reads 0
    GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>()->Player =
        Ref<Game::Character::Player>(player);
    CarController& controller = Drive();
    EXPECT_FLOAT_EQ(controller.speedToNextGear, 0.f);
    // Dividing by a zero gear step gives NaN at 0 km/h and infinity at 5 or -5; isfinite catches
    // both.
    for (float kmh : {0.f, 5.f, -5.f}) {
        SetSpeed(kmh);
        for (int i = 0; i < 10; ++i) controller.DriveStep(1.f, 0.f, kStep);
        EXPECT_EQ(controller.currGear, 0);
        EXPECT_TRUE(std::isfinite(controller.gearEffect));
        EXPECT_TRUE(std::isfinite(controller.shiftGearTimeOut));
        EXPECT_TRUE(std::isfinite(controller.EngineAudioSource.get()->pitch()));
        EXPECT_GE(controller.EngineAudioSource.get()->pitch(), 0.4f);
    }
}

TEST_F(CarControllerTest, ThePitchSinksWithoutThrottle) {
    CarController& controller = Drive();
    AudioSource* engineSource = controller.EngineAudioSource.get();
    engineSource->SetPitch(1.2f);
    SetSpeed(30.f);
    // 2 s of driving with no physics step between, so the speed stays at 30 km/h while the pitch
    // falls from 1.2.
    for (int i = 0; i < 200; ++i) controller.DriveStep(0.05f, 0.f, kStep);
    EXPECT_NEAR(engineSource->pitch(), 0.4f, 0.02f) << "the low limit of the first gears";
    EXPECT_TRUE(controller.reducePitch);
}

}  // namespace
