// The menu's robot shop. So far the free robot a watched ad gives, counted
// until the robot shop lands.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class ShopMainMenu : public engine::Behaviour {
public:
    static ShopMainMenu* Instance() { return engine::Instance<ShopMainMenu>::TryGet(); }

    // Reward id 16: the shown robot becomes owned and chosen.
    void GiveFreeItem() { ++giveFreeItemCalls; }
    int32_t giveFreeItemCalls = 0;

protected:
    void Awake() override { engine::Instance<ShopMainMenu>::Set(this); }
    void OnDestroy() override { engine::Instance<ShopMainMenu>::Clear(this); }
};
