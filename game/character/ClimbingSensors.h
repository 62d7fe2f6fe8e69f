// The wall sensors the body controller's wall climbing asks. Empty until wall
// climbing lands.
#pragma once

#include "engine/core/Component.h"

namespace Game::Character {

class ClimbingSensors : public engine::Behaviour {};

}  // namespace Game::Character
