// The kinds of ammunition: what a gun draws from and what a shop item sells.
#pragma once

#include <cstdint>

enum class AmmoTypes : int32_t {
    None = -1,
    mm9 = 0,
    Magnum357 = 1,
    NATO556mm = 2,
    mm762 = 3,
    cal12 = 4,
    Rocket = 5,
    HomingRocket = 6,
    Grenade = 7,
    Battery = 8,
    HVBattery = 9,
};

// The member's name ("mm9", "Rocket"); "None" for a value outside the list.
const char* AmmoTypeName(AmmoTypes type);
