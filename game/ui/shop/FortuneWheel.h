// The fortune wheel. So far what the rewarded-ad payouts call, counted until
// the wheel lands.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class FortuneWheel : public engine::Behaviour {
public:
    static FortuneWheel* Instance() { return engine::Instance<FortuneWheel>::Find(); }

    // Reward id 12: one spin added, then the wheel spins.
    void AddSpinAndSpin() { ++adSpins; }
    // Reward id 13: the win is paid twice.
    void GiveDoubleReward() { ++doubleRewards; }
    int32_t adSpins = 0, doubleRewards = 0;

protected:
    void Awake() override { engine::Instance<FortuneWheel>::Set(this); }
    void OnDestroy() override { engine::Instance<FortuneWheel>::Clear(this); }
};
