// The robot/car form switch of a transformer hero or NPC. So far only its
// presence, which marks the object as a transformer; the forms come with the
// transformer work.
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::Character {

class Transformer : public engine::Behaviour {};

}  // namespace Game::Character
