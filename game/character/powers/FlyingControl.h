// The hero's super-flight controls, which the flight UI drives. Empty until
// the flight power lands; the player manager hands the current hero's to
// the flight UI at every hero swap.
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::Character {

class FlyingControl : public engine::Behaviour {};

}  // namespace Game::Character
