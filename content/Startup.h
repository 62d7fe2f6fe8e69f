// The game's start-up, once the engine exists and before the first scene: the
// layer table and collision matrix, the areas' stored types, the kinds the
// stash manages, and the build list.
#pragma once

#include "content/scenes/BuildList.h"

namespace engine {
class Engine;
}

namespace content {

void StartUp(engine::Engine& engine);
// The areas' kinds the stash switches with their sectors (part of StartUp).
void RegisterStashKinds();

}  // namespace content
