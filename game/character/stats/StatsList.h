// The upgradeable stats of the hero, their upgrade table and icons. Every
// stat name is a profile key holding its purchased level.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/BaseListScriptable.h"

namespace Game::Character::Stats {

enum class StatsList : int32_t {
    none = -1,
    Health = 0,
    HealthRegeneration = 1,
    Stamina = 2,
    StaminaRegeneration = 3,
    DrivingMaxSpeed = 4,
    CarAcceleration = 5,
    MeleeWeaponDamage = 6,
    MeleeWeaponAttackSpeed = 7,
    ScatterBullets = 8,
    SpecialWeaponDamage = 9,
    SpecialWeaponStaminaCost = 10,
    SuperFlySpeedMult = 11,
    SuperFlySprintStaminaCost = 12,
    ExplosionDamageMult = 13,
    ExplosionForceMult = 14,
    BulletsDefence = 15,
    EnergyDefence = 16,
    ExplosionsDefence = 17,
    SpecialStat1 = 18,
    SpecialStat2 = 19,
    SpecialStat3 = 20,
};

inline constexpr int32_t kStatsCount = 21;  // Health .. SpecialStat3

// Every member's name in value order, `none` first: the profile keys the
// new-game reset deletes.
inline constexpr std::array<std::string_view, kStatsCount + 1> kStatsListNames = {
    "none",          "Health",          "HealthRegeneration",  "Stamina",
    "StaminaRegeneration", "DrivingMaxSpeed", "CarAcceleration", "MeleeWeaponDamage",
    "MeleeWeaponAttackSpeed", "ScatterBullets", "SpecialWeaponDamage", "SpecialWeaponStaminaCost",
    "SuperFlySpeedMult", "SuperFlySprintStaminaCost", "ExplosionDamageMult", "ExplosionForceMult",
    "BulletsDefence", "EnergyDefence", "ExplosionsDefence", "SpecialStat1",
    "SpecialStat2", "SpecialStat3",
};

// The member name; a value outside the enumeration reads as "none".
inline std::string_view ToString(StatsList s) {
    const int32_t i = static_cast<int32_t>(s) + 1;
    return i >= 0 && i < static_cast<int32_t>(kStatsListNames.size()) ? kStatsListNames[static_cast<size_t>(i)]
                                                                        : kStatsListNames[0];
}

// The tabs of the upgrade screen.
enum class PanelsList : int32_t {
    none = -1,
    MeleeWeapon = 0,
    RangeWeapon = 1,
    Fly = 2,
    Personage = 3,
    Car = 4,
    Defence = 5,
    Special = 6,
};

inline constexpr int32_t kMaxStatLevel = 5;  // purchased levels 0..5

// One row of the upgrade table: the stat's value at levels 0 to 5.
struct StatsMas {
    std::string name;
    StatsList stat = StatsList::none;
    std::vector<float> values = std::vector<float>(6, 0.f);
    int SpentPoints = 0;
    float bonusvalue = 0.f;

    // The value at the current level plus the skins' bonus. A level outside
    // the row reads its nearest end (0 for an empty row).
    float ActualValue() const {
        if (values.empty()) return bonusvalue;
        const size_t i = static_cast<size_t>(std::clamp(SpentPoints, 0, static_cast<int>(values.size()) - 1));
        return values[i] + bonusvalue;
    }
};

class UpgradeList : public BaseListScriptable<StatsMas> {
public:
    // The first row of the stat, or null.
    StatsMas* GetStatMas(StatsList stat) {
        if (!m_Details) return nullptr;
        for (StatsMas& row : *m_Details) {
            if (row.stat == stat) return &row;
        }
        return nullptr;
    }
    void ResetBonusValues() {
        if (!m_Details) return;
        for (StatsMas& row : *m_Details) row.bonusvalue = 0.f;
    }
};

// A stat bonus carried by a skin or character item.
struct StatAttribute {
    StatsList statType = StatsList::none;
    float value = 0.f;
    StatsList StatType() const { return statType; }
    float GetStatValue() const { return value; }
};

// The stat icon list: game/character/stats/StatIconList.h.

}  // namespace Game::Character::Stats
