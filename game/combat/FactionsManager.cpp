/*
 * Keeps the player's standing per faction in memory and copies it to the profile as two arrays
 * whose equal indexes belong together. A change touches only the live list until
 * SavePlayerRelations runs, and ClearPlayerRelations empties the profile without touching that
 * list.
 */
#include "game/combat/FactionsManager.h"

#include <cstdint>

#include "engine/core/Instance.h"
#include "game/foundation/BaseProfile.h"
#include "game/foundation/Preferences.h"

using Game::GlobalComponent::BaseProfile;

FactionsManager& FactionsManager::Instance() { return engine::Instance<FactionsManager>::Get(); }

void FactionsManager::Awake() { engine::Instance<FactionsManager>::Set(this); }

void FactionsManager::OnDestroy() { engine::Instance<FactionsManager>::Clear(this); }

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray<float>(PlayerRelationsValuesArrayName);
}

void FactionsManager::ChangePlayerRelations(Faction faction, float delta) {
    PlayerRelations* entry = nullptr;
    for (PlayerRelations& r : playerRelations) {
        // The search runs on after a match, so with duplicate entries the last one is changed.
        if (r.NpcFaction == faction) entry = &r;
    }
    // A faction without an entry starts at 0, so a delta of -3 leaves it at -3.
    if (!entry) entry = &playerRelations.emplace_back(PlayerRelations{faction, 0.f});
    const int mode = Preferences::Instance().GameMode();
    entry->RelationValue = (mode == 1 || mode == 2) ? 0.f : entry->RelationValue + delta;
}

void FactionsManager::SavePlayerRelations() const {
    std::vector<int32_t> factions;
    std::vector<float> values;
    for (const PlayerRelations& r : playerRelations) {
        factions.push_back(static_cast<int32_t>(r.NpcFaction));
        values.push_back(r.RelationValue);
    }
    BaseProfile::StoreArray(factions, PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(values, PlayerRelationsValuesArrayName);
}
