// The player's standing with every faction and the fixed relations between NPC
// factions; the player's values persist as two paired profile arrays.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/combat/Faction.h"

class FactionsManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "FactionsManager is not initialized";
    // Int array of Faction values and float array of relation values, paired by index.
    static constexpr const char* PlayerRelationsFactionsArrayName = "PlayerRelationsFactions";
    static constexpr const char* PlayerRelationsValuesArrayName = "PlayerRelationsValues";

    // The live manager; raises engine::GameError with kInstanceMissing when none was created.
    static FactionsManager& Instance();

    // Forgets the player's stored relations (a new game).
    static void ClearPlayerRelations();

    // Adds `delta` to the player's relation with `faction` (set to 0 instead in
    // game modes 1 and 2). The relation-changed notification comes with the views.
    void ChangePlayerRelations(Faction faction, float delta);
    // Stores the player's relations as the two paired profile arrays.
    void SavePlayerRelations() const;

    std::vector<PlayerRelations> playerRelations;  // one entry per faction met

protected:
    void Awake() override;
    void OnDestroy() override;
};
