// One entry of an arena group's roll: the enemy and whether the scheduler
// may send it to attack.
#pragma once

#include "engine/core/objects/Object.h"

namespace Game::Enemy {

class EnemyScript;

struct EnemyStruct {
    engine::Ref<EnemyScript> enemyScript;  // weak: reads as none once destroyed
    bool enemyAvailability = false;
};

}  // namespace Game::Enemy
