// The player's relation record with each faction, as the relation views read
// it. So far a small store of records made on demand (value 0); the relations
// themselves come with the combat managers.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "game/combat/Faction.h"

class RelationManager : public engine::Behaviour {
public:
    // The scene's store, found on first use; null when the scene has none.
    static RelationManager* Instance() { return engine::Instance<RelationManager>::Find(); }

    // The record of `faction`; one with value 0 is made when missing.
    PlayerRelations& GetPlayerRelations(Faction faction) {
        for (PlayerRelations& r : relations)
            if (r.NpcFaction == faction) return r;
        relations.push_back({faction, 0.f});
        return relations.back();
    }

    std::vector<PlayerRelations> relations;

protected:
    void Awake() override { engine::Instance<RelationManager>::Set(this); }
    void OnDestroy() override { engine::Instance<RelationManager>::Clear(this); }
};
