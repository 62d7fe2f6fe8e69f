/*
 * Keeps player counters inside their limits and supplies their start rows. ChangeCurrentValue and
 * SetValue both record the change and clamp the value but leave the saved mark alone, so
 * AvaibleToSave can measure the rise until OnValueSave moves that mark.
 */
#include "game/character/info/InfoItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/character/info/PlayerInfoManager.h"

int32_t InfoItem::Truncate(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

void InfoItem::ChangeCurrentValue(int32_t amount, bool useVipMultipler) {
    if (useVipMultipler) {
        const float a = static_cast<float>(amount);
        // With multiplier 10 and VIP level 3, 150 becomes 150 + 10 * 3 * 150 / 100 = 195. A
        // negative amount grows the same way: -100 becomes -130.
        amount = Truncate(a + vipMultipler * static_cast<float>(PlayerInfoManager::VipLevel()) * a / 100.f);
    }
    // Recorded before clamping: adding 50 to 999990 under a limit of 1000000 records 50, though
    // the value rises by 10.
    lastValueChange = amount;
    const int64_t next = int64_t{currentValue} + amount;
    currentValue = static_cast<int32_t>(std::clamp<int64_t>(next, minValue, maxValue));
}

void InfoItem::SetValue(int32_t value) {
    const int64_t change = int64_t{value} - currentValue;
    // The difference of two 32-bit values may not fit in 32 bits, hence the clamp. It is taken
    // from the requested value: at 5 with limit 50, setting 80 records 75 and stores 50.
    lastValueChange = static_cast<int32_t>(
        std::clamp<int64_t>(change, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    currentValue = std::clamp(value, minValue, maxValue);
}

// With 5000 saved and step 1000, 5999 is not due and 6000 is. A drop gives a negative difference,
// which never reaches a positive step.
bool InfoItem::AvaibleToSave() const { return int64_t{currentValue} - lastSavedValue >= changeToSave; }

float InfoItem::GetVipMult() const { return vipMultipler * static_cast<float>(PlayerInfoManager::VipLevel()); }

InfoItem ItemDefaultValues::Get(PlayerInfoType kind) {
    const auto& table = Table();
    auto it = table.find(kind);
    return it == table.end() ? InfoItem{} : it->second;
}

const std::map<PlayerInfoType, InfoItem>& ItemDefaultValues::Table() {
    // start, min, max, VIP multiplier, save step
    static const std::map<PlayerInfoType, InfoItem> table = [] {
        auto row = [](int32_t start, int32_t min, int32_t max, float vip, int32_t step) {
            InfoItem item;
            item.minValue = min;
            item.maxValue = max;
            item.vipMultipler = vip;
            item.changeToSave = step;
            item.currentValue = start;
            // Starting the saved mark at the start value means a fresh counter has nothing to
            // save.
            item.lastSavedValue = start;
            return item;
        };
        using K = PlayerInfoType;
        // TotalSpentMoney is the only row that may go below zero, and its multiplier of 0 cancels
        // the VIP bonus.
        return std::map<PlayerInfoType, InfoItem>{
            {K::Money, row(0, 0, MoneyMaxValue, MoneyVipMultipler, 1000)},
            {K::Gems, row(0, 0, UniversalMaxValue, 1.f, 1)},
            {K::Experience, row(0, 0, UniversalMaxValue, ExpVipMultipler, 1000)},
            {K::LvL, row(1, 1, LevelMaxValue, 1.f, 1)},
            {K::VipLvL, row(0, 0, VipLvLmaxValue, 1.f, 1)},
            {K::UpgradePoints, row(0, 0, UniversalMaxValue, 1.f, 1)},
            {K::AllReceivedGems, row(0, 0, UniversalMaxValue, 1.f, 1)},
            {K::TotalReceivedMoney, row(0, 0, UniversalMaxValue, 1.f, 1)},
            {K::TotalSpentMoney, row(0, -UniversalMaxValue, UniversalMaxValue, 0.f, 1000)},
            {K::TotalTimeInGame, row(0, 0, UniversalMaxValue, 1.f, 1)},
        };
    }();
    return table;
}
