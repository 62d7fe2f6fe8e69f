// Chooses the seated dummy driver of a traffic car by the car's model: a mix
// of dummy-driver templates per vehicle template, and a default driver for
// every other model. Sits next to the traffic manager.
//
// Rules: the first entry for that very template decides; no entry, an empty
// mix, or a drawn template without a DummyDriver give DefaultDriver.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/traffic/PrefabDistribution.h"

namespace Game::Traffic {

struct VehicleDistribution {
    engine::Ref<Vehicle::DrivableVehicle> Vehicle;  // a template
    PrefabDistribution Distribution;                // of dummy-driver templates
};

class VehicleDriversWeight final : public engine::Behaviour {
public:
    engine::Ref<Vehicle::DummyDriver> DefaultDriver;  // a template
    std::vector<VehicleDistribution> VehicleDistributions;

    // A dummy-driver template for cars of the `vehicle` template.
    Vehicle::DummyDriver* GetVehicleDriver(const Vehicle::DrivableVehicle* vehicle) const;
};

}  // namespace Game::Traffic
