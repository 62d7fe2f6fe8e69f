// The upgradeable stats of the hero, their upgrade table and icons. Every
// stat name is a profile key holding its purchased level.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/BaseListScriptable.h"

namespace Game::Character::Stats {

enum class StatsList {
    none,
    Health,
    HealthRegeneration,
    Stamina,
    StaminaRegeneration,
    DrivingMaxSpeed,
    CarAcceleration,
    MeleeWeaponDamage,
    MeleeWeaponAttackSpeed,
    ScatterBullets,
    SpecialWeaponDamage,
    SpecialWeaponStaminaCost,
    SuperFlySpeedMult,
    SuperFlySprintStaminaCost,
    ExplosionDamageMult,
    ExplosionForceMult,
    BulletsDefence,
    EnergyDefence,
    ExplosionsDefence,
    SpecialStat1,
    SpecialStat2,
    SpecialStat3,
};

inline constexpr std::array<std::string_view, 22> kStatsListNames = {
    "none",          "Health",          "HealthRegeneration",  "Stamina",
    "StaminaRegeneration", "DrivingMaxSpeed", "CarAcceleration", "MeleeWeaponDamage",
    "MeleeWeaponAttackSpeed", "ScatterBullets", "SpecialWeaponDamage", "SpecialWeaponStaminaCost",
    "SuperFlySpeedMult", "SuperFlySprintStaminaCost", "ExplosionDamageMult", "ExplosionForceMult",
    "BulletsDefence", "EnergyDefence", "ExplosionsDefence", "SpecialStat1",
    "SpecialStat2", "SpecialStat3",
};

inline std::string_view ToString(StatsList s) { return kStatsListNames[static_cast<size_t>(s)]; }

// One row of the upgrade table: the stat's value at levels 0 to 5.
struct StatsMas {
    std::string name;
    StatsList stat = StatsList::none;
    std::vector<float> values = std::vector<float>(6, 0.f);
    int SpentPoints = 0;
    float bonusvalue = 0.f;
};

class UpgradeList : public BaseListScriptable<StatsMas> {};

struct StatIcon {
    StatsList stat = StatsList::none;
    std::string icon;  // sprite name
};

class StatIconList : public BaseListScriptable<StatIcon> {};

}  // namespace Game::Character::Stats
