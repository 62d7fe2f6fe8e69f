/*
 * Scales particle systems to an area's radius, either measured from a sample sphere on every
 * active step or grown by a fixed rate. Start must run first, since it collects the systems that
 * every later scaling, play and stop loops over. The timer belongs to BaseFX, whose start and stop
 * are extended here to switch the particles.
 */
#include "game/combat/effects/AreaVFX.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"

namespace Game::Combat {

float AreaVFX::SampleRadius() const {
    const engine::SphereCollider* sample = SampleCollider.get();
    if (!sample) return StartFromMin ? MinRadius : MaxRadius;
    const engine::Vec3 s = sample->transform().lossyScale();
    // A sphere under uneven scale takes the largest axis: radius 2 at scale (1, -3, 2) gives 6.
    return sample->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void AreaVFX::Start() {
    defaultRadius = currRadius = SampleRadius();
    particleSystems.clear();
    for (const auto& object : EffectObjects)
        if (engine::GameObject* go = object.get())
            if (auto* system = go->GetComponent<engine::ParticleSystem>()) particleSystems.emplace_back(system);
    started_ = true;
    SetAreaRadius(currRadius);
    effectIsActive = true;
    timeToStop = 0.f;
}

void AreaVFX::SetAreaRadius(float radius) {
    currRadius = radius;
    const auto axis = [&](float multiplier) { return multiplier == 0.f ? 1.f : multiplier * radius; };
    const engine::Vec3 scale(axis(ScaleMultiplier.x), axis(ScaleMultiplier.y), axis(ScaleMultiplier.z));
    for (const auto& system : particleSystems)
        if (engine::ParticleSystem* p = system.get()) p->transform().SetLocalScale(scale);
}

void AreaVFX::AutoChangeSize() {
    // The bounds are tested before the step, so the radius may pass one by a single step and then
    // freezes: with a maximum of 5, 4.99 may become 5.01.
    if (GrowPerSecond == 0.f || currRadius < MinRadius || currRadius > MaxRadius) return;
    SetAreaRadius(currRadius + GrowPerSecond * engine::Time::deltaTime());
}

void AreaVFX::FixedUpdate() {
    if (!effectIsActive) return;
    BaseFX::FixedUpdate();
    // The base step may just have stopped the effect, and a stopped one must not be resized.
    if (!effectIsActive) return;
    if (SampleCollider)
        SetAreaRadius(SampleRadius());
    else
        AutoChangeSize();
}

void AreaVFX::StartEffect() {
    BaseFX::StartEffect();
    ActivateFX();
}

void AreaVFX::StopEffect() {
    BaseFX::StopEffect();
    DeactivateFX();
}

void AreaVFX::ActivateFX() {
    if (!started_) return;  // the first run applies the start radius itself
    SetAreaRadius(defaultRadius);
    for (const auto& system : particleSystems)
        if (engine::ParticleSystem* p = system.get()) p->Play();
}

void AreaVFX::DeactivateFX() { StopParticleSystems(); }

void AreaVFX::StopParticleSystems() {
    for (const auto& system : particleSystems)
        if (engine::ParticleSystem* p = system.get()) p->Stop();
}

void AreaVFX::StopAndClearParticleSystems() {
    for (const auto& system : particleSystems)
        if (engine::ParticleSystem* p = system.get()) {
            p->Stop();
            p->Clear();
        }
}

}  // namespace Game::Combat
