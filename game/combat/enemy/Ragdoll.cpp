/*
 * Records each DeInitRagdoll call with its three flags, and has ragdoll statuses register with the
 * EntityManager in Init and unregister in DeInit.
 */
#include "game/combat/enemy/Ragdoll.h"

#include "game/combat/EntityManager.h"

namespace Game::Enemy {

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly) {
    deInitCalls.push_back({mainObjectDead, callOnDieEvent, instantly});
}

void RagdollStatus::Init() { Combat::EntityManager::Instance().RegisterLivingRagdoll(this); }

void RagdollStatus::DeInit() { Combat::EntityManager::Instance().UnregisterRagdoll(this); }

}  // namespace Game::Enemy
