// The player's counters (money, gems, experience, level, VIP level, upgrade
// points and four running totals), each under the kind's name + "PlayerInfo" in
// the profile. It holds the only balance of money and gems.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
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

class PlayerInfoManager : public engine::Behaviour {
public:
    static constexpr const char* SavedInfoSubstring = "PlayerInfo";
    // The counters that a new game keeps.
    static constexpr std::array<PlayerInfoType, 4> NotClearedInfo = {
        PlayerInfoType::AllReceivedGems, PlayerInfoType::TotalReceivedMoney, PlayerInfoType::TotalSpentMoney,
        PlayerInfoType::TotalTimeInGame};

    // A new game: clears every counter not in NotClearedInfo, then starts the gems at
    // all gems ever received.
    static void ClearPlayerInfo();
    // Makes PlayerInfoType known to the profile's serializer; the game's start-up calls it.
    static void RegisterStoredTypes();
};
