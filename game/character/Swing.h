// The swing's joint on the hero: started and stopped by the rope stage of the
// body controller. Empty until the swing lands.
#pragma once

#include "engine/core/Component.h"

namespace Game::Character {

class Swing : public engine::Behaviour {};

}  // namespace Game::Character
