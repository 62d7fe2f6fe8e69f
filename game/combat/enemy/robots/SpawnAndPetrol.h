// A robot's link back to its spawner and its patrol. So far the respawn
// request a dying robot makes, counted; the spawner's cycle comes with the
// robot enemies.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"

namespace Game::Enemy {

class SpawnAndPetrol : public engine::Behaviour {
public:
    void TryRespawn() { ++respawnRequests; }
    int32_t respawnRequests = 0;
};

}  // namespace Game::Enemy
