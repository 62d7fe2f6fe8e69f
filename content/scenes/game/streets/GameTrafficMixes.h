// What the "Game" scene's traffic draws from: the seated driver per car
// model (civilians mostly, now and then a gangster) and the car lists with
// the AI driver of their cars: civil traffic, the police for each wanted
// star, and the transformer cars. All on the "TrafficMixes" object.
#pragma once

#include <memory>

#include "engine/core/objects/Component.h"
#include "game/vehicles/traffic/CarList.h"

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kTrafficMixesObject = "TrafficMixes";
inline constexpr int kPoliceStars = 5;

// The scene's spawn lists, next to its VehicleDriversWeight.
class TrafficSpawnMixes final : public engine::Behaviour {
public:
    std::shared_ptr<Game::Traffic::SpawnVehicleList> CivilList;
    Game::Traffic::CopsSpawnLists CopsLists;
    std::shared_ptr<Game::Traffic::SpawnVehicleList> TransformerList;
};

void AddGameTrafficMixes(engine::Scene& scene);

}  // namespace content
