// A timed, stackable effect on the player (a buff). A start adds a stack up to
// MaxStacks, marks it active and sets its stop time (as BaseFX does); the
// fixed step stops it at that time unless its duration is 0; a stop clears
// the stacks. Its optional visual effect takes the buff's duration and
// stacking on the first run and starts and stops with it.
#pragma once

#include "engine/core/objects/Component.h"
#include "game/combat/effects/BaseFX.h"

namespace Game::Combat {

class BaseBuff : public engine::Behaviour {
public:
    bool DebugLog = false;
    int MaxStacks = 1;
    float EffectDuration = 5.f;  // s; 0 keeps it on until stopped
    bool StackableDuration = false;
    engine::Ref<BaseFX> VFX;     // optional
    float activationTime = 0.f;  // not read
    bool effectIsActive = false;
    float timeToStop = 0.f;  // game time; 0 when idle
    int currStacks = 0;

    bool IsActive() const { return effectIsActive; }

    virtual void StartEffect();
    virtual void StopEffect();

protected:
    void Start() override;
    void FixedUpdate() override;
    virtual void AddStackEffect() {}
    virtual void ClearStacksEffects() {}
};

}  // namespace Game::Combat
