#include "game/combat/enemy/Ragdoll.h"

#include "game/combat/EntityManager.h"

namespace Game::Enemy {

void RagdollStatus::Init() { Combat::EntityManager::Instance().RegisterLivingRagdoll(this); }

void RagdollStatus::DeInit() { Combat::EntityManager::Instance().UnregisterRagdoll(this); }

}  // namespace Game::Enemy
