/*
 * Sets up layers, stored types, stash kinds and the build list, in that order.
 */
#include "content/Startup.h"

#include "content/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "game/combat/effects/EffectArea.h"
#include "game/foundation/world/StashManager.h"
#include "game/missions/ProfileReset.h"
#include "game/vehicles/traffic/TrafficLight.h"

namespace content {

namespace {

// Appends without clearing out, and stores owners rather than components, so an object with two T
// components is listed twice.
template <class T>
void FindKind(std::vector<engine::GameObject*>& out) {
    for (T* c : engine::FindObjectsOfType<T>()) out.push_back(&c->gameObject());
}

}  // namespace

void RegisterStashKinds() {
    using Game::GlobalComponent::StashManager;
    // Passes the function itself, not its result, so the search can run later, against the objects
    // then present.
    StashManager::RegisterManagedKind("TrafficLight", FindKind<Game::Traffic::TrafficLight>);
    StashManager::RegisterManagedKind("EffectArea", FindKind<EffectArea>);
}

void StartUp(engine::Engine& engine) {
    ApplyLayers();
    Game::GlobalComponent::RegisterAreaStoredTypes();
    RegisterStashKinds();
    RegisterBuildList(engine);
}

}  // namespace content
