// The car: the base vehicle with its steering wheels, its wheel colliders,
// the door part shown while a door opens, roll stabilisation from the
// suspension, the ground check on its wheels and the "Booster" trigger.
#pragma once

#include <vector>

#include "engine/physics/WheelCollider.h"
#include "game/vehicles/car/DrivableVehicle.h"

namespace Game::Vehicle {

class SteeringWheels;

class DrivableCar : public DrivableVehicle {
public:
    static constexpr const char* kBoosterTag = "Booster";

    engine::Ref<SteeringWheels> steeringWheels;
    engine::Ref<VehicleSpecific> vehicleSpecific;  // the door part while shown
    bool whileDoorOpenLock = false;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    bool HasEnterAnim = true;
    bool HasExitAnim = true;

    void DeInit() override;
    Vehicle::VehicleType GetVehicleType() const override { return Vehicle::VehicleType::Car; }
    bool HasExitAnimation() const override { return HasExitAnim; }
    bool HasEnterAnimation() const override { return HasEnterAnim; }
    void ApplyStabilization(float force) override;
    void CheckLocationOnGround() override;
    bool IsAbleToEnter() const override;
    void Drive(Character::Player* driver) override;
    void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) override;
    void doorOpenRotation() override {}
    void doorClosedRotation() override {}

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ReturnDoorPart();
    engine::Routine DoorRoutine(engine::Ref<VehicleSpecific> part, float halfTime);
};

}  // namespace Game::Vehicle
