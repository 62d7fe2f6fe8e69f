// A traffic light at a crossing; the stash switches it with its sector (the
// traffic issue completes it).
#pragma once

#include "engine/core/Component.h"

namespace Game::Traffic {

class TrafficLight : public engine::Behaviour {};

}  // namespace Game::Traffic
