/*
 * Finds the scene's manager on demand, loads its maps on start and withdraws it on destruction.
 */
#include "game/vehicles/TrafficManager.h"

#include "engine/core/Instance.h"

namespace Game::Traffic {

TrafficManager& TrafficManager::Instance() { return engine::Instance<TrafficManager>::FindOrThrow(); }

// awaked_ is false after a rejected map, because LoadMaps reports that instead of throwing.
void TrafficManager::Start() { awaked_ = LoadMaps(); }

void TrafficManager::OnDestroy() { engine::Instance<TrafficManager>::Clear(this); }

}  // namespace Game::Traffic
