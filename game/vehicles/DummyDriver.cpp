/*
 * Links a driver with its vehicle in both directions and records the calls that take it out. Only
 * DropRagdoll empties the seat; DriverDie leaves initedDriverModel alone.
 */
#include "game/vehicles/DummyDriver.h"

#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

void DummyDriver::InitDriver(DrivableVehicle* vehicle) {
    localDrivableVehicle = engine::Ref<DrivableVehicle>(vehicle);
    // Tests the template, not a seated model, so it can be true while HaveDriver is still false.
    driverOnVehicle = DriverModel.get() != nullptr;
    if (vehicle) vehicle->SetDummyDriver(this);
}

void DummyDriver::InitOutOfVehicle(bool /*force*/, Character::HitEntity* /*disturber*/, bool /*isReplaceOnRagdoll*/) {
    ++initOutOfVehicleCalls;
}

void DummyDriver::DropRagdoll(Character::HitEntity* /*disturber*/, engine::Vec3 /*direction*/, bool /*canWakeUp*/,
                              bool isOnWater, float waterHight) {
    ++dropRagdollCalls;
    lastIsOnWater = isOnWater;
    lastWaterHight = waterHight;
    initedDriverModel.reset();  // the seat is empty
}

void DummyDriver::DriverDie() {
    ++driverDieCalls;
    DriverDead = true;
}

}  // namespace Game::Vehicle
