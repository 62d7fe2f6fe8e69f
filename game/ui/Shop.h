// The card shop (heroes, skills, gadgets). So far what the rewarded-ad
// payouts call, counted until the card shop lands.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class Shop : public engine::Behaviour {
public:
    static Shop* Instance() { return engine::Instance<Shop>::Find(); }

    // Reward id 18: one purchase step of the shown card.
    void GiveItem() { ++giveItemCalls; }
    // Reward id 20: the shown card's trial, then the shop closes.
    void GiveItemTemporary() { ++giveItemTemporaryCalls; }
    // After reward id 23: the shop's sound, its not-enough-money panel hidden
    // and its 3D item view shown.
    void FreeCashPaid() { ++freeCashPaidCalls; }

    int32_t giveItemCalls = 0, giveItemTemporaryCalls = 0, freeCashPaidCalls = 0;

protected:
    void Awake() override { engine::Instance<Shop>::Set(this); }
    void OnDestroy() override { engine::Instance<Shop>::Clear(this); }
};
