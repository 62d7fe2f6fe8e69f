/*
 * Resolves a car template to a driver by scanning the entries in order and comparing pointers.
 */
#include "game/vehicles/traffic/VehicleDriversWeight.h"

namespace Game::Traffic {

Vehicle::DummyDriver* VehicleDriversWeight::GetVehicleDriver(const Vehicle::DrivableVehicle* vehicle) const {
    if (vehicle) {
        for (const VehicleDistribution& d : VehicleDistributions) {
            if (d.Vehicle.get() != vehicle) continue;
            engine::GameObject* drawn = d.Distribution.GetRandomPrefab();
            if (auto* driver = drawn ? drawn->GetComponent<Vehicle::DummyDriver>() : nullptr) return driver;
            // Without this stop, a failed draw would go on to a later entry for the same vehicle.
            break;
        }
    }
    return DefaultDriver.get();
}

}  // namespace Game::Traffic
