// Empties the roads of the loaded "Game" scene: no more traffic cars, and the
// ones spawned so far go back to the pool. For tests of the player's own
// driving, where a traffic car spawned beside the start (as it may) would
// block or push the driven car.
#pragma once

#include <vector>

#include "engine/core/objects/Instance.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace test {

inline void StopTraffic() {
    auto* traffic = engine::Instance<Game::Traffic::TrafficManager>::Find();
    auto* pools = engine::Instance<Game::GlobalComponent::PoolManager>::Find();
    if (!traffic || !pools) return;
    traffic->MaxCountVehicles = 0;
    for (const auto& ref : std::vector(traffic->spawnedVehicle))
        if (Game::Vehicle::DrivableVehicle* car = ref.get(); car && !car->controller) pools->ReturnToPool(&car->gameObject());
}

}  // namespace test
