/*
 * Stores the initiator and a fresh list of ignored objects, counts the call, then returns its own
 * game object to the pool if a pool manager is found.
 */
#include "game/combat/Explosion.h"

#include "engine/core/Instance.h"
#include "game/foundation/PoolManager.h"

namespace Game::Weapons {

void Explosion::Init(Character::HitEntity* initiator, const std::vector<engine::GameObject*>& ignoredObjects) {
    explosionInitiator = engine::Ref<Character::HitEntity>(initiator);
    ignored.clear();
    for (engine::GameObject* o : ignoredObjects) ignored.emplace_back(o);
    ++initCount;
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find())
        pools->ReturnToPool(&gameObject());
}

}  // namespace Game::Weapons
