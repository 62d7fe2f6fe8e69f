// A respawn point of people or pickups. The stash switches it with its sector;
// switching it on makes it spawn its object (the respawn issue completes it).
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::GlobalComponent {

class ObjectRespawner : public engine::Behaviour {};

}  // namespace Game::GlobalComponent
