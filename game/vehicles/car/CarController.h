// The car's driving model: thrust along the car while all wheels touch the
// ground, motor and brake torques on every wheel, yaw torque from the steer,
// roll stabilisation, six gears with an engine pitch and clip per gear, the
// gear-shift sound, brake lights and the brake sound, and an exit that keeps
// the controller until the door animation has played.
//
// Kept as the game has it: braking is judged on the speed truncated to whole
// km/h (0.5 km/h backwards with reverse throttle is not braking); reverse is
// capped at half the top speed; "g / 6" in the gear factor is real division.
//
// Decisions:
// - With a top speed of 0 (s = 0) the gears stay where they are and the
//   engine pitch goes to its low limit, instead of dividing 0 by 0.
// - The clips from the car part are copied into the controller's own sound
//   set (a copy of the vehicle's template set made at Init), never into the
//   shared template.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/car/VehicleController.h"
#include "game/vehicles/car/VehicleBits.h"

namespace Game::Vehicle {

class VehicleStatus;

class CarController : public VehicleController {
public:
    static constexpr const char* SteerAxeName = "Horizontal";
    static constexpr const char* ThrottleAxeName = "Vertical";
    static constexpr float SteerMaxAngle = 30.f;  // degrees
    static constexpr float EngineTorque = 30000.f;
    static constexpr float PullForce = 800000.f;
    static constexpr float RotateForce = 1000.f;
    static constexpr float StabilizationForce = 3000000.f;
    static constexpr float IdleEnginePitch = 0.3f;
    static constexpr int GearsCount = 6;
    static constexpr float BrakeTorque = 100.f;
    static constexpr float StartPitch = 0.7f;
    static constexpr float lastGearOverallPercentage = 0.3f;
    static constexpr float relativeSpeedForStrongHit = 30.f;
    static constexpr float kBrakingTorque = 800000.f;  // on every wheel while braking
    static constexpr const char* kDeferredDeInit = "DeferredDeInit";

    float speed = 0.f;  // km/h along the car, signed
    engine::PhysicMaterial standartFrictionMaterial;
    engine::Ref<Vehicle::CarSpecific> carSpecific;
    engine::Ref<Vehicle::VehicleStatus> vehicleStatus;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::WheelCollider>> steerWheels;
    std::function<void()> deInitAction;
    // The controller's own sound set: at Init a copy of the vehicle's
    // template set with the car part's clips. Only a controller that holds
    // one (from its template or an earlier drive) switches clips by gear.
    std::optional<Vehicle::VehicleSoundClips> vehicleSound;
    int currGear = 0;
    float speedToNextGear = 0.f;  // km/h
    float gearEffect = 1.f;
    float shiftGearTimer = 0.f;
    float shiftGearTimeOut = 0.9f;  // s
    float averageSpeed = 0.f;
    bool reducePitch = false;
    bool isBraking = false;
    bool inited = false;
    float stepTime = 0.01f;  // s: the step the last DriveStep ran with (the gears and pitch use it)

    Vehicle::VehicleType GetVehicleType() const override { return Vehicle::VehicleType::Car; }
    void Init(Vehicle::DrivableVehicle* v) override;
    void Animate(Vehicle::DrivableVehicle* v) override;
    void DeInit(std::function<void()> callback) override;
    void StopVehicle(bool inMoment) override;
    void Particles(const engine::Collision& collision) override;
    bool EnabledToExit() override;
    void Drowning() override;
    void ReleaseNow() override;

    // --- slots 15-17 ---
    virtual void ProceedEnginePitchSound(float throttle);
    virtual void ShiftGears(float throttle);
    virtual void BrakeEffect();

    float CalcMaxSpeed(bool isReverse) const;
    float CalcSpeedKmh() const;
    bool OnGround() const;  // every wheel grounded (true without wheels)
    void ProceedEngineSound(int id);
    void DeferredDeInit();
    // The physics step's drive part, for a given step time (tests call it).
    void DriveStep(float throttle, float steer, float dt);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    // The stat's value for the current player; 1 without a player.
    float PlayerStat(int stat) const;

    bool deferredPending_ = false;  // an exit waits for the door animation
};

}  // namespace Game::Vehicle
