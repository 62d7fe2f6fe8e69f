#include "game/combat/effects/Explosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Instance.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Weapons {

void Explosion::Init(Character::HitEntity* initiator, const std::vector<engine::GameObject*>& ignoredObjects) {
    explosionInitiator = engine::Ref<Character::HitEntity>(initiator);
    ignored.clear();
    for (engine::GameObject* o : ignoredObjects) ignored.emplace_back(o);
    ++initCount;
    // The burst and its sound (vehicles), then back to the pool.
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
    for (engine::AudioSource* source : gameObject().GetComponentsInChildren<engine::AudioSource>()) source->Play();
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find()) {
        if (BurstTime > 0.f)
            pools->ReturnToPoolWithDelay(&gameObject(), BurstTime);
        else
            pools->ReturnToPool(&gameObject());
    }
}

}  // namespace Game::Weapons
