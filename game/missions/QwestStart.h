// The pooled start trigger of an offered quest. So far the quest it starts;
// reacting to the player's sensor comes with the trigger's scene piece.
#pragma once

#include <memory>

#include "engine/core/objects/Component.h"
#include "game/missions/Qwest.h"

namespace Game::GlobalComponent::Qwest {

class QwestStart : public engine::Behaviour {
public:
    std::shared_ptr<Qwest> qwest;  // the offered quest; cleared when it goes back to the pool
};

}  // namespace Game::GlobalComponent::Qwest
