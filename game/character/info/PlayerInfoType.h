// The kinds of player counter. Their names are part of the profile keys
// (the kind's name followed by "PlayerInfo").
#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/serialization/TypeOf.h"

enum class PlayerInfoType : int32_t {
    Money = 0,
    Gems = 1,
    Experience = 2,
    LvL = 3,
    VipLvL = 4,
    UpgradePoints = 5,
    AllReceivedGems = 6,
    TotalReceivedMoney = 7,
    TotalSpentMoney = 8,
    TotalTimeInGame = 9,
};

// The name <-> value table (the names are part of the profile keys).
inline auto DescribeType(Game::GlobalComponent::Serialization::TypeTag<PlayerInfoType>) {
    using E = PlayerInfoType;
    return Game::GlobalComponent::Serialization::Enum<E>(
        "PlayerInfoType", {{"Money", E::Money},
                           {"Gems", E::Gems},
                           {"Experience", E::Experience},
                           {"LvL", E::LvL},
                           {"VipLvL", E::VipLvL},
                           {"UpgradePoints", E::UpgradePoints},
                           {"AllReceivedGems", E::AllReceivedGems},
                           {"TotalReceivedMoney", E::TotalReceivedMoney},
                           {"TotalSpentMoney", E::TotalSpentMoney},
                           {"TotalTimeInGame", E::TotalTimeInGame}});
}

inline std::string ToString(PlayerInfoType kind) { return Game::GlobalComponent::Serialization::EnumName(kind); }
