/*
 * Keeps the list of effects to step and offers shortcuts that find or make an effect, set its
 * inputs and play it. Create reuses the component already on the object, so playing a kind again
 * restarts that same effect instead of stacking a second one.
 */
#include "game/camera/effects/EffectManager.h"

#include <algorithm>

#include "game/camera/effects/CameraEffects.h"

CameraEffect* EffectManager::Create(Type type) {
    switch (type) {
        case Type::Explosion: return Create<ExplosionCFX>();
        case Type::Stomp: return Create<Stomp>();
        case Type::Earthquake: return Create<Earthquake>();
        case Type::Yes: return Create<Yes>();
        case Type::No: return Create<No>();
        case Type::FireKick: return Create<FireKick>();
        case Type::SprintShake: return Create<SprintShake>();
        case Type::CameraShake: return Create<CameraShake>();
        case Type::CameraShakeMild: return Create<CameraShakeMild>();
    }
    return nullptr;
}

void EffectManager::Register(CameraEffect* effect) {
    if (!effect) return;
    // The linear search keeps each effect in the list once; a duplicate would advance its clock
    // twice per frame.
    for (const engine::Ref<CameraEffect>& e : effects)
        if (e.get() == effect) return;
    effects.emplace_back(effect);
}

void EffectManager::Delete(CameraEffect* effect) {
    std::erase_if(effects, [effect](const engine::Ref<CameraEffect>& e) { return e.get() == effect; });
}

void EffectManager::PostUpdate() {
    // An effect's step may register or delete effects: index, never iterators.
    for (size_t i = 0; i < effects.size(); ++i)
        if (CameraEffect* effect = effects[i].get(); effect && effect->Playing) effect->PostUpdate();
}

void EffectManager::StopAll() {
    // Works on a copy, because an OnStop hook may register or delete effects while the loop runs.
    const std::vector<engine::Ref<CameraEffect>> all = effects;
    for (const engine::Ref<CameraEffect>& e : all)
        if (CameraEffect* effect = e.get()) effect->Stop();
}

void EffectManager::StopSprintShake() {
    // An effect made here has Playing cleared by Init, so Stop and its hook are skipped for it.
    if (auto* shake = Create<SprintShake>(); shake->Playing) shake->Stop();
}

void EffectManager::PlayCameraShakeMild() { Create<CameraShakeMild>()->Play(); }

void EffectManager::PlayFall(float impactVelocity) {
    Fall* fall = Create<Fall>();
    fall->ImpactVelocity = impactVelocity;
    fall->Play();
}

void EffectManager::PlayFireKick(float kickAngle) {
    // The downcast holds because Create(Type::FireKick) returns a FireKick. The angle is set
    // before Play so the first step already uses it.
    auto* kick = static_cast<FireKick*>(Create(Type::FireKick));
    kick->KickAngle = kickAngle;
    kick->Play();
}
