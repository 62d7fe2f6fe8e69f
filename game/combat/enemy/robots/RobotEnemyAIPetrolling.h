// A robot's patrol over its points on the navigation mesh. So far an empty
// component the capture switches off and on again; the walk comes with the
// robot enemies.
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::Enemy {

class RobotEnemyAIPetrolling : public engine::Behaviour {};

}  // namespace Game::Enemy
