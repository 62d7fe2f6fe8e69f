#include "game/missions/GameEventManager.h"

#include "engine/core/Instance.h"
#include "game/character/HitEntity.h"

namespace Game::GlobalComponent::Qwest {

void GameEventManager::GameEvent::NpcKilledEvent(engine::Vec3 position, Faction faction, Character::HitEntity* victim,
                                                 Character::HitEntity* killer) {
    kills.push_back({position, faction, engine::Ref<Character::HitEntity>(victim), engine::Ref<Character::HitEntity>(killer)});
}

GameEventManager* GameEventManager::Instance() { return engine::Instance<GameEventManager>::TryGet(); }

void GameEventManager::Awake() {
    if (!engine::Instance<GameEventManager>::exists()) engine::Instance<GameEventManager>::Set(this);
}

void GameEventManager::OnDestroy() { engine::Instance<GameEventManager>::Clear(this); }

}  // namespace Game::GlobalComponent::Qwest
