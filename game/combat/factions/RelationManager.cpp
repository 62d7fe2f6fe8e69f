/*
 * Keeps the run-time tables of how factions stand to the player and to one another, seeded by
 * copying the authored defaults. Lookups by faction create what they do not find, so reading a
 * missing faction or pair also grows the list. Saving flattens the player table into two parallel
 * arrays; loading goes back to the defaults first and then writes the stored values over them. The
 * NPC pairs take no part in saving.
 */
#include "game/combat/factions/RelationManager.h"

#include <algorithm>

#include "engine/core/Log.h"

int RelationManager::CountPlayerRelations() const {
    return m_PlayerRelationsListVariable ? m_PlayerRelationsListVariable->Count() : 0;
}

int RelationManager::CountNPCRelations() const {
    return m_NPCRelationsListVariable ? m_NPCRelationsListVariable->Count() : 0;
}

void RelationManager::OnEnable() {
    LoadDefaultPlayerRelationValues();
    LoadDefaultNPCRelationValues();
}

// Disabling reloads the defaults as well, so changes made during play do not stay in the run-time
// lists.
void RelationManager::OnDisable() { OnEnable(); }

void RelationManager::LoadDefaultPlayerRelationValues() {
    if (!m_PlayerRelationsListVariable) m_PlayerRelationsListVariable = std::make_shared<PlayerRelationsList>();
    // The vector is copied, so later edits of the run-time list leave the defaults untouched.
    // Absent defaults give an empty list rather than an unset one, which the value() call in the
    // lookup relies on.
    m_PlayerRelationsListVariable->m_Details =
        m_DefaultPlayerRaltions && m_DefaultPlayerRaltions->m_Details ? *m_DefaultPlayerRaltions->m_Details
                                                                      : std::vector<PlayerRelations>{};
}

void RelationManager::LoadDefaultNPCRelationValues() {
    if (!m_NPCRelationsListVariable) m_NPCRelationsListVariable = std::make_shared<NpcRelationsList>();
    m_NPCRelationsListVariable->m_Details = m_DefaultNPCRelations && m_DefaultNPCRelations->m_Details
                                                ? *m_DefaultNPCRelations->m_Details
                                                : std::vector<NpcRelations>{};
}

PlayerRelations& RelationManager::GetPlayerRelations(Faction faction) {
    if (!m_PlayerRelationsListVariable || !m_PlayerRelationsListVariable->m_Details) LoadDefaultPlayerRelationValues();
    auto& list = m_PlayerRelationsListVariable->m_Details.value();
    for (PlayerRelations& r : list) {
        if (r.NpcFaction == faction) return r;
    }
    // Appending may reallocate the vector, so a reference from an earlier call must not be kept
    // across a lookup that can add a record.
    return list.emplace_back(PlayerRelations{faction, 0.f});
}

PlayerRelations& RelationManager::GetPlayerRelation(int index) { return (*m_PlayerRelationsListVariable)[index]; }

NpcRelations& RelationManager::GetNPCRelation(int index) { return (*m_NPCRelationsListVariable)[index]; }

Relations RelationManager::GetNpcRelations(Faction a, Faction b) {
    if (!m_NPCRelationsListVariable || !m_NPCRelationsListVariable->m_Details) LoadDefaultNPCRelationValues();
    auto& list = m_NPCRelationsListVariable->m_Details.value();
    for (const NpcRelations& r : list) {
        // The pair is unordered: a record (Police, Civilian) also answers for (Civilian, Police).
        if ((r.FirstFaction == a && r.SecondFaction == b) || (r.FirstFaction == b && r.SecondFaction == a)) {
            return r.TheirRelations;
        }
    }
    list.push_back(NpcRelations{a, b, Relations::Neutral});
    return Relations::Neutral;
}

bool RelationManager::IsIgnored(Faction f) const {
    return std::find(ignoredFactionsToSave.begin(), ignoredFactionsToSave.end(), f) != ignoredFactionsToSave.end();
}

void RelationManager::SavePlayerRelations(std::vector<int>& factions, std::vector<float>& values) const {
    if (!m_PlayerRelationsListVariable || !m_PlayerRelationsListVariable->m_Details) return;
    for (const PlayerRelations& r : *m_PlayerRelationsListVariable->m_Details) {
        if (IsIgnored(r.NpcFaction)) continue;
        factions.push_back(static_cast<int>(r.NpcFaction));
        values.push_back(r.RelationValue);
    }
}

void RelationManager::LoadPlayerRalationVariables(const std::vector<int>& factions, const std::vector<float>& values) {
    // Starting from the defaults gives ignored factions, and those without a stored value, their
    // authored standing.
    LoadDefaultPlayerRelationValues();
    if (factions.size() != values.size()) {
        engine::Log::Warning("RelationManager: {} stored factions but {} values; the first {} are paired",
                             factions.size(), values.size(), std::min(factions.size(), values.size()));
    }
    const size_t n = std::min(factions.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        if (!IsFaction(factions[i])) {
            engine::Log::Warning("RelationManager: stored faction {} is not a faction; skipped", factions[i]);
            continue;
        }
        const auto faction = static_cast<Faction>(factions[i]);
        if (IsIgnored(faction)) continue;
        // A faction stored twice ends with its later value, since both writes reach the same
        // record.
        GetPlayerRelations(faction).RelationValue = values[i];
    }
}
