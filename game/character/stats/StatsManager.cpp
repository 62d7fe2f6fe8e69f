/*
 * Turns purchased levels from the profile into stat values and sizes the stamina from them. Init
 * reads each row's level into SpentPoints, then UpdateStats takes the stamina maximum from the
 * table and derives the regeneration rate. SaveStat writes a level and runs Init again on the live
 * manager.
 */
#include "game/character/stats/StatsManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/profile/BaseProfile.h"

namespace Game::Character::Stats {

namespace {
StatsManager*& InstanceSlot() {
    static StatsManager* instance = nullptr;
    return instance;
}
}  // namespace

// A copy shares the upgrade table, so levels and bonuses changed through one manager show in the
// other; it does not take over Instance.
StatsManager::StatsManager(const StatsManager& o)
    : TimeForFullStaminaRegeneration(o.TimeForFullStaminaRegeneration), stamina(o.stamina),
      upgradeValues(o.upgradeValues) {}

StatsManager& StatsManager::operator=(const StatsManager& o) {
    TimeForFullStaminaRegeneration = o.TimeForFullStaminaRegeneration;
    stamina = o.stamina;
    upgradeValues = o.upgradeValues;
    return *this;
}

StatsManager::~StatsManager() {
    // Destroying a copy must not clear the slot of the live manager.
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

StatsManager* StatsManager::Instance() { return InstanceSlot(); }

int32_t StatsManager::GetStat(StatsList name) {
    const std::string key(ToString(name));
    const int32_t stored = GlobalComponent::BaseProfile::ResolveValue<int32_t>(key, 0);
    const int32_t level = std::clamp(stored, 0, kMaxStatLevel);
    if (level != stored) engine::Log::Warning("Stat \"{}\" holds level {}; read as {}", key, stored, level);
    return level;
}

void StatsManager::SaveStat(StatsList name, int32_t value) {
    // Stored before Init, which reads the level back from the profile; Init also refills the
    // stamina.
    GlobalComponent::BaseProfile::StoreValue<int32_t>(value, std::string(ToString(name)));
    if (StatsManager* live = Instance()) live->Init();
}

void StatsManager::Init() {
    if (!InstanceSlot()) InstanceSlot() = this;
    // Has to precede UpdateStats, because ActualValue picks the table column by SpentPoints.
    UpdateSpentPoints();
    UpdateStats(true);
}

float StatsManager::GetPlayerStat(StatsList stat) const {
    if (!upgradeValues) return 0.f;
    const StatsMas* row = upgradeValues->GetStatMas(stat);
    return row ? row->ActualValue() : 0.f;
}

void StatsManager::UpdateStats(bool resetCurrent) {
    const float max = GetPlayerStat(StatsList::Stamina);
    stamina.Setup(stamina.Current, max);  // a maximum of 0 (no row) keeps the old one
    if (resetCurrent) stamina.Setup();
    // Uses stamina.Max after Setup, so a kept old maximum counts too: 120 over 60 s gives 2 per
    // second. A time of 0 or less turns regeneration off.
    stamina.RegenPerSecond =
        TimeForFullStaminaRegeneration > 0 ? stamina.Max / static_cast<float>(TimeForFullStaminaRegeneration) : 0.f;
}

void StatsManager::UpdateSpentPoints() {
    if (!upgradeValues || !upgradeValues->m_Details) return;
    for (StatsMas& row : *upgradeValues->m_Details) row.SpentPoints = GetStat(row.stat);
}

}  // namespace Game::Character::Stats
