// The player's standing with every faction and the fixed relations between NPC
// factions; the player's values persist as two paired profile arrays.
#pragma once

#include "engine/core/Component.h"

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

protected:
    void Awake() override;
    void OnDestroy() override;
};
