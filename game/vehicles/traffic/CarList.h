// The traffic's car lists: a list of drivable-vehicle templates, the civil or
// police spawn list that pairs one with the driver template for its cars, and
// the police lists per wanted star.
//
// Rules:
// - An empty car list draws none, and a star count with no police lists at
//   all gives none; both log a warning.
// - Star counts below 1 use the first list, counts beyond the lists the last.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "game/foundation/BaseListScriptable.h"
#include "game/vehicles/car/DrivableVehicle.h"

class CarList : public BaseListScriptable<engine::Ref<Game::Vehicle::DrivableVehicle>> {
public:
    // A uniformly drawn template from the engine's Random; null when empty.
    Game::Vehicle::DrivableVehicle* GetRandomVehicle() const;
};

namespace Game::Traffic {

// A data asset: the cars of one spawn list and the driver of its cars (a
// TrafficDriver for civil traffic, an Autopilot or TransformerAutopilot for
// the police).
class SpawnVehicleList {
public:
    engine::Ref<engine::GameObject> m_AutoPilotPrefab;
    std::shared_ptr<CarList> m_VehicleList;
};

// The police spawn lists, one per wanted star, the first for 1 star.
class CopsSpawnLists {
public:
    std::vector<std::shared_ptr<SpawnVehicleList>> m_Details;

    SpawnVehicleList* GetListByStar(int starCount) const;
};

}  // namespace Game::Traffic
