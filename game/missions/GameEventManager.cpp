#include "game/missions/GameEventManager.h"

#include "engine/core/Instance.h"

namespace Game::GlobalComponent::Qwest {

GameEventManager* GameEventManager::Instance() { return engine::Instance<GameEventManager>::TryGet(); }

void GameEventManager::Awake() {
    if (!engine::Instance<GameEventManager>::exists()) engine::Instance<GameEventManager>::Set(this);
}

void GameEventManager::OnDestroy() { engine::Instance<GameEventManager>::Clear(this); }

}  // namespace Game::GlobalComponent::Qwest
