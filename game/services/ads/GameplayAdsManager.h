// The timed in-game offer of free money or gems. So far the reward of id 11,
// counted until the timed offers land.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class GameplayAdsManager : public engine::Behaviour {
public:
    static GameplayAdsManager* Instance() { return engine::Instance<GameplayAdsManager>::TryGet(); }

    void Reward() { ++rewards; }
    int32_t rewards = 0;

protected:
    void Awake() override { engine::Instance<GameplayAdsManager>::Set(this); }
    void OnDestroy() override { engine::Instance<GameplayAdsManager>::Clear(this); }
};
