// The data asset of the relation tables: the default player standings and NPC
// faction pairs authored with the content, and the run-time copies the game
// reads and changes. The run-time lists are copied from the defaults when the
// asset is enabled and disabled (the factions manager does both with its own
// life) and at every load of the player's stored values.
#pragma once

#include <memory>
#include <vector>

#include "game/combat/factions/Faction.h"

class RelationManager {
public:
    std::shared_ptr<PlayerRelationsList> m_DefaultPlayerRaltions = std::make_shared<PlayerRelationsList>();
    std::shared_ptr<PlayerRelationsList> m_PlayerRelationsListVariable = std::make_shared<PlayerRelationsList>();
    std::shared_ptr<NpcRelationsList> m_DefaultNPCRelations = std::make_shared<NpcRelationsList>();
    std::shared_ptr<NpcRelationsList> m_NPCRelationsListVariable = std::make_shared<NpcRelationsList>();
    std::vector<Faction> ignoredFactionsToSave = {Faction::Police, Faction::Civilian};

    int CountPlayerRelations() const;
    int CountNPCRelations() const;
    const std::vector<Faction>& IgnoredFactionToSave() const { return ignoredFactionsToSave; }

    void OnEnable();
    void OnDisable();
    void LoadDefaultPlayerRelationValues();
    void LoadDefaultNPCRelationValues();

    // The first run-time record of `faction`; a missing one is appended with value 0.
    PlayerRelations& GetPlayerRelations(Faction faction);
    PlayerRelations& GetPlayerRelation(int index);
    NpcRelations& GetNPCRelation(int index);
    // The pair (a, b) or (b, a); a missing pair is appended as (a, b, Neutral).
    Relations GetNpcRelations(Faction a, Faction b);

    // Appends the faction and value of every run-time record not ignored.
    void SavePlayerRelations(std::vector<int>& factions, std::vector<float>& values) const;
    // From the defaults, then the i-th value to the i-th faction, for i below
    // the shorter array; ignored factions and numbers outside the
    // enumeration (logged) are skipped.
    void LoadPlayerRalationVariables(const std::vector<int>& factions, const std::vector<float>& values);

private:
    bool IsIgnored(Faction f) const;
};
