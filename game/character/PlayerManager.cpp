/*
 * Keeps the current manager in engine::Instance from Awake to OnDestroy; with none found, Instance
 * throws and TryInstance gives null.
 */
#include "game/character/PlayerManager.h"

#include "engine/core/Instance.h"

namespace Game::Character {

PlayerManager& PlayerManager::Instance() { return engine::Instance<PlayerManager>::FindOrThrow(); }

PlayerManager* PlayerManager::TryInstance() { return engine::Instance<PlayerManager>::Find(); }

void PlayerManager::Awake() { engine::Instance<PlayerManager>::Set(this); }

void PlayerManager::OnDestroy() { engine::Instance<PlayerManager>::Clear(this); }

}  // namespace Game::Character
