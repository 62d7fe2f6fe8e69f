// One player counter (its limits, VIP bonus, save step, value and last saved
// mark) and the table of every counter's defaults.
#pragma once

#include <cstdint>
#include <map>

#include "game/character/info/PlayerInfoType.h"

struct InfoItem {
    int32_t minValue = 0;
    int32_t maxValue = 1000000;
    float vipMultipler = 1.f;  // percent added per VIP level to a gain with the bonus
    int32_t changeToSave = 1;  // the rise that is written to the profile at once
    int32_t currentValue = 0;
    int32_t lastSavedValue = 0;
    int32_t lastValueChange = 0;  // the last applied change, after the VIP bonus

    // Adds `amount` (with the VIP bonus of the player's VIP level when asked),
    // clamped into the limits. The sum is taken in 64 bits, so no change can
    // wrap a counter round.
    void ChangeCurrentValue(int32_t amount, bool useVipMultipler);
    int32_t Value() const { return currentValue; }
    // Changes by the difference, without bonus (so the value is clamped).
    void SetValue(int32_t value);
    // The unsaved rise has reached the save step.
    bool AvaibleToSave() const;
    void OnValueSave() { lastSavedValue = currentValue; }
    int32_t GetLastValueChange() const { return lastValueChange; }
    // The multiplier times the player's VIP level: the percent a bonus adds.
    float GetVipMult() const;
    int32_t GetMaxValue() const { return maxValue; }

    // Truncates toward zero, saturating at the 32-bit limits (a float beyond
    // them has no int value).
    static int32_t Truncate(float value);
};

// Every counter's start row, built once for the whole program.
class ItemDefaultValues {
public:
    static constexpr int32_t UniversalMaxValue = 1000000;
    static constexpr int32_t MoneyMaxValue = 2147000000;
    static constexpr int32_t VipLvLmaxValue = 10;
    static constexpr int32_t LevelMaxValue = 50;
    static constexpr float MoneyVipMultipler = 10.f;
    static constexpr float ExpVipMultipler = 20.f;

    // A copy of the kind's row; a kind without one gets 0..1000000,
    // multiplier 1, step 1, start 0.
    static InfoItem Get(PlayerInfoType kind);

private:
    static const std::map<PlayerInfoType, InfoItem>& Table();
};
