/*
 * Plays the sound and the visual of an explosion at a point, as two independent steps: the sound
 * goes through the point-sound manager, the visual through either a pooled copy or the emitters
 * gathered in Awake. If the service one step needs is absent, the other can still run.
 */
#include "game/combat/effects/ExplosionSFX.h"

#include "engine/core/objects/Instance.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/sound/PointSoundManager.h"

namespace Game::Weapons {

ExplosionSFX* ExplosionSFX::Instance() { return engine::Instance<ExplosionSFX>::TryGet(); }

void ExplosionSFX::Awake() {
    engine::Instance<ExplosionSFX>::Set(this);
    emmiters.clear();
    // Passing true includes systems on inactive children, so they are in the list even if switched
    // on later.
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        emmiters.emplace_back(ps);
}

void ExplosionSFX::OnDestroy() { engine::Instance<ExplosionSFX>::Clear(this); }

void ExplosionSFX::Emit(engine::Vec3 pos, engine::GameObject* prefab) { Emit(pos, prefab, nullptr, 1.f); }

void ExplosionSFX::Emit(engine::Vec3 pos, engine::GameObject* prefab, const engine::AudioClipPtr& customSound,
                        float customVolume) {
    ExplosionPrefab = engine::Ref<engine::GameObject>(prefab);
    if (auto* sounds = GlobalComponent::PointSoundManager::Instance()) {
        if (customSound)
            sounds->PlaySoundAtPoint(pos, customSound, customVolume);
        else
            sounds->PlaySoundAtPoint(pos, GlobalComponent::TypeOfSound::Explosion);
    }
    if (!prefab) {
        // The emitters are shared by all explosions without a template, so a new one moves the
        // same systems from the previous spot.
        transform().SetPositionAndRotation(pos, engine::Quat::identity());
        for (const auto& e : emmiters)
            if (engine::ParticleSystem* ps = e.get()) ps->Play();
        return;
    }
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!pools) return;
    engine::GameObject* visual = pools->GetFromPool(prefab, pos, engine::Quat::identity());
    if (!visual) return;
    for (engine::ParticleSystem* ps : visual->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
    // The delay must cover the visual's length, as the copy goes back whether or not its particles
    // have finished.
    pools->ReturnToPoolWithDelay(visual, PrefabDestructTime);
}

}  // namespace Game::Weapons
