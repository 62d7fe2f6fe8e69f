/*
 * Times effects and switches the particles, trails or objects tied to them. The particle kinds
 * call ActivateFX and DeactivateFX from their start and stop, and since these are virtual, the
 * combo and trail kinds only extend those two. The fixed step ends an effect through the virtual
 * StopEffect, so a timed stop also switches the visuals off.
 */
#include "game/combat/effects/BaseFX.h"

#include "engine/time/Time.h"

namespace Game::Combat {

float NextStopTime(bool stackable, float timeToStop, float duration, float now) {
    // With a stop due at 12, a duration of 5 and a start at 10, a stackable effect now ends at 17,
    // any other at 15.
    if (stackable && timeToStop != 0.f) return timeToStop + duration;
    return now + duration;
}

void BaseFX::StartEffect() {
    effectIsActive = true;
    timeToStop = NextStopTime(StackableDuration, timeToStop, EffectDuration, engine::Time::time());
}

void BaseFX::StopEffect() {
    effectIsActive = false;
    timeToStop = 0.f;
}

void BaseFX::FixedUpdate() {
    if (effectIsActive && EffectDuration != 0.f && timeToStop != 0.f && engine::Time::time() >= timeToStop)
        StopEffect();
}

void BaseParticlesVFX::StartEffect() {
    BaseFX::StartEffect();
    ActivateFX();
}

void BaseParticlesVFX::StopEffect() {
    BaseFX::StopEffect();
    DeactivateFX();
}

void BaseParticlesVFX::ActivateFX() {
    for (auto& ps : ParticleEffects)
        if (ps) ps->Play();
}

void BaseParticlesVFX::DeactivateFX() {
    for (auto& ps : ParticleEffects)
        if (ps) ps->Stop();
}

void BaseComboVFX::ActivateFX() {
    BaseParticlesVFX::ActivateFX();
    // Each activation emits one particle per system; nothing stops them later.
    for (auto& ps : OneshotParticles)
        if (ps) ps->Emit(1);
}

void TrailedComboVFX::ActivateFX() {
    BaseComboVFX::ActivateFX();
    for (auto& trail : Trails)
        if (trail) trail->gameObject().SetActive(true);
}

void TrailedComboVFX::DeactivateFX() {
    BaseParticlesVFX::DeactivateFX();
    for (auto& trail : Trails)
        if (trail) trail->gameObject().SetActive(false);
}

void BaseGameObjectsVFX::StartEffect() { BaseFX::StartEffect(); }

void BaseGameObjectsVFX::StopEffect() {
    effectIsActive = false;
    timeToStop = 0.f;
}

void BaseGameObjectsVFX::ActivateFX() {
    for (auto& go : GameObjects)
        if (go) go->SetActive(true);
}

void BaseGameObjectsVFX::DeactivateFX() {
    for (auto& go : GameObjects)
        if (go) go->SetActive(false);
}

}  // namespace Game::Combat
