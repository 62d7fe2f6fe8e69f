// Timed visual effects that go with a buff: a start marks them active until
// `timeToStop` (game time), and the fixed step stops them once that time has
// come. A duration of 0 keeps an effect active until it is stopped. With
// StackableDuration a start while the timer runs moves the stop out by one
// more duration instead of restarting it.
//
// The kinds: particles played while active (BaseParticlesVFX), plus one-shot
// bursts on activation (BaseComboVFX), plus trails shown while active
// (TrailedComboVFX), and plain scene objects (BaseGameObjectsVFX), whose start
// is the plain timed start: its objects show through ActivateFX only.
// Missing references in the lists are skipped.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace Game::Combat {

class BaseFX : public engine::Behaviour {
public:
    bool DebugLog = false;
    float EffectDuration = 5.f;  // s; 0 keeps it on until stopped
    bool StackableDuration = false;
    float activationTime = 0.f;  // not read
    bool effectIsActive = false;
    float timeToStop = 0.f;  // game time; 0 when idle
    int currStacks = 0;      // not read

    bool IsActive() const { return effectIsActive; }

    virtual void StartEffect();
    virtual void StopEffect();
    virtual void ActivateFX() {}
    virtual void DeactivateFX() {}

protected:
    void FixedUpdate() override;
};

// The stop time of a timed effect started now (shared with the buffs).
float NextStopTime(bool stackable, float timeToStop, float duration, float now);

class BaseParticlesVFX : public BaseFX {
public:
    bool DebugLog_BaseParticlesVFX = false;
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleEffects;

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

class BaseComboVFX : public BaseParticlesVFX {
public:
    bool DebugLog_BaseComboVFX = false;
    std::vector<engine::Ref<engine::ParticleSystem>> OneshotParticles;

    void ActivateFX() override;
};

class TrailedComboVFX : public BaseComboVFX {
public:
    bool DebugLog_TrailedComboVFX = false;
    std::vector<engine::Ref<engine::TrailRenderer>> Trails;

    void ActivateFX() override;
    void DeactivateFX() override;
};

class BaseGameObjectsVFX : public BaseFX {
public:
    bool DebugLog_BaseGameObjectsVFX = false;
    std::vector<engine::Ref<engine::GameObject>> GameObjects;

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

}  // namespace Game::Combat
