/*
 * Counts a buff's stacks, times it and passes its starts and stops on to the visual, which keeps a
 * timer of its own with the same settings.
 */
#include "game/combat/effects/BaseBuff.h"

#include "engine/time/Time.h"

namespace Game::Combat {

void BaseBuff::Start() {
    if (BaseFX* fx = VFX.get()) {
        fx->EffectDuration = EffectDuration;
        fx->StackableDuration = StackableDuration;
    }
}

void BaseBuff::FixedUpdate() {
    if (effectIsActive && EffectDuration != 0.f && timeToStop != 0.f && engine::Time::time() >= timeToStop)
        StopEffect();
}

void BaseBuff::StartEffect() {
    // At the cap no stack is added, but the stop time is still renewed.
    if (currStacks < MaxStacks) {
        ++currStacks;
        AddStackEffect();
    }
    effectIsActive = true;
    timeToStop = NextStopTime(StackableDuration, timeToStop, EffectDuration, engine::Time::time());
    if (BaseFX* fx = VFX.get()) fx->StartEffect();
}

void BaseBuff::StopEffect() {
    currStacks = 0;
    ClearStacksEffects();
    effectIsActive = false;
    timeToStop = 0.f;
    if (BaseFX* fx = VFX.get()) fx->StopEffect();
}

}  // namespace Game::Combat
