#include "content/Startup.h"

#include "content/Layers.h"
#include "game/missions/ProfileReset.h"

namespace content {

void StartUp(engine::Engine& engine, const BuildListOptions& options) {
    ApplyLayers();
    Game::GlobalComponent::RegisterAreaStoredTypes();
    RegisterBuildList(engine, options);
}

}  // namespace content
