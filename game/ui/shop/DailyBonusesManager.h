// The daily bonus. So far the doubled claim a watched ad pays, counted until
// the daily bonus lands.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class DailyBonusesManager : public engine::Behaviour {
public:
    static DailyBonusesManager* Instance() { return engine::Instance<DailyBonusesManager>::Find(); }

    // Reward id 7: today's bonus claimed doubled.
    void DoubleCurrentReward() { ++doubleClaims; }
    int32_t doubleClaims = 0;

protected:
    void Awake() override { engine::Instance<DailyBonusesManager>::Set(this); }
    void OnDestroy() override { engine::Instance<DailyBonusesManager>::Clear(this); }
};
