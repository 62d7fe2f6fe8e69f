// The game's start-up, once the engine exists and before the first scene: the
// layer table and collision matrix, the areas' stored types, and the build list.
#pragma once

#include "content/scenes/BuildList.h"

namespace engine {
class Engine;
}

namespace content {

void StartUp(engine::Engine& engine, const BuildListOptions& options = {});

}  // namespace content
