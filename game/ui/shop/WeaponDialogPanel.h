// The shop's weapon-slot dialog. So far the slot unlock a watched ad pays,
// counted until the shop dialogs land.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class WeaponDialogPanel : public engine::Behaviour {
public:
    static WeaponDialogPanel* Instance() { return engine::Instance<WeaponDialogPanel>::Find(); }

    // Reward id 5: the weapon slot asked for is offered unlocked.
    void WeapontSlotADComplete() { ++slotUnlocks; }
    int32_t slotUnlocks = 0;

protected:
    void Awake() override { engine::Instance<WeaponDialogPanel>::Set(this); }
    void OnDestroy() override { engine::Instance<WeaponDialogPanel>::Clear(this); }
};
