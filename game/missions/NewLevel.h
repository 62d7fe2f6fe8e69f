// The quest chain built in code. Empty for now: its quests come with the chain.
#pragma once

#include <memory>
#include <vector>

#include "game/missions/Qwest.h"

namespace Game::GlobalComponent::Qwest {

struct NewLevel {
    static std::vector<std::shared_ptr<Qwest>> GetNewLevels() { return {}; }
};

}  // namespace Game::GlobalComponent::Qwest
