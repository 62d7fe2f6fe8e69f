// The hero's stats: the purchased level of each stat (one profile integer
// under the stat's name, 0 to 5), the values those levels give through the
// upgrade table, and the stamina they size. A plain object owned by the
// player.
//
// Instance is the first manager initialised; it is let go when that manager
// is destroyed, so it never dangles past its player.
#pragma once

#include <cstdint>
#include <memory>

#include "game/character/stats/CharacterStat.h"
#include "game/character/stats/StatsList.h"

namespace Game::Character::Stats {

class StatsManager {
public:
    StatsManager() = default;
    StatsManager(const StatsManager& o);
    StatsManager& operator=(const StatsManager& o);
    ~StatsManager();

    static StatsManager* Instance();

    int32_t TimeForFullStaminaRegeneration = 60;  // s
    CharacterStat stamina{"Stamina", 100.f, 0.f};
    std::shared_ptr<UpgradeList> upgradeValues;

    // The stored level; a stored value outside 0..5 is clamped, with a log line.
    static int32_t GetStat(StatsList name);
    // Stores the level and re-initialises the live manager.
    static void SaveStat(StatsList name, int32_t value);

    // Takes Instance when none is set, refreshes the spent points, UpdateStats(true).
    void Init();
    // The stat's value at its level plus bonus; 0 without a row.
    float GetPlayerStat(StatsList stat) const;
    // Stamina maximum from the Stamina stat (full when resetCurrent); it
    // regenerates fully in TimeForFullStaminaRegeneration seconds.
    void UpdateStats(bool resetCurrent);
    void UpdateSpentPoints();
};

}  // namespace Game::Character::Stats
