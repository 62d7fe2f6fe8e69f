// The scene's facade over the relation tables: who is friendly, neutral or
// hostile to whom, the player's standing that crimes lower and time restores,
// and its persistence as two paired profile arrays. The police standing
// cools back towards 0 once per second, 20 s after the last crime.
//
// Rules beyond the plain operations:
// - The victims counted as crimes are weak handles: a victim destroyed or
//   gone back to its pool no longer counts, and hitting it again is a new crime.
// - A stored array whose elements are damaged (the store raises for them)
//   loads nothing: the defaults stay, with a log line. Arrays of unequal
//   length pair up to the shorter; a stored number outside Faction is skipped.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "game/combat/factions/Faction.h"
#include "game/combat/factions/RelationManager.h"
#include "game/foundation/SlowUpdateProc.h"

namespace Game::Events {
class GameEvent;
}
namespace Game::Character {
class HitEntity;
}

class FactionsManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "FactionsManager is not initialized";
    // Int array of Faction values and float array of relation values, paired by index.
    static constexpr const char* PlayerRelationsFactionsArrayName = "PlayerRelationsFactions";
    static constexpr const char* PlayerRelationsValuesArrayName = "PlayerRelationsValues";
    static constexpr float PolliceAttentionTime = 20.f;       // s after the last crime
    static constexpr float PoliceRelationWarmingValue = 0.5f;  // per cooling step
    static constexpr float kCoolingPeriod = 1.f;               // s

    FactionsManager();
    FactionsManager(const FactionsManager& o);

    // The live manager; raises engine::GameError with kInstanceMissing when none was created.
    static FactionsManager& Instance();

    // Forgets the player's stored relations (a new game).
    static void ClearPlayerRelations();

    std::shared_ptr<RelationManager> m_RelationManager = std::make_shared<RelationManager>();
    std::shared_ptr<Game::Events::GameEvent> m_RelationChangeEvent;  // GameEvents::RelationChanged by default
    std::vector<engine::Ref<Game::Character::HitEntity>> victimsList;
    float lastCrimeTime = 0.f;  // s of game time

    Relations GetRelations(Faction entityFaction, Faction targetFaction);
    Relations GetPlayerRelations(Faction faction);
    float GetPlayerRelationsValue(Faction faction);
    float GetPlayerRelationNormalized(Faction faction);
    Relations GetNPCRelations(Faction a, Faction b);

    // Adds `value` to the player's relation with `faction` (sets 0 instead in
    // game modes 1 and 2), then RelationChanged.
    void ChangePlayerRelations(Faction faction, float value);
    void ChangePlayerRelations(Faction faction, Relations relations);
    // The same change for every faction paired Friendly with `rootFaction`.
    void ChangeFriendlyFactionsRelation(Faction rootFaction, float amount);
    void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relations);
    void RelationChanged();
    void CommitedACrime();
    void PlayerAttackHuman(Game::Character::HitEntity* victim);

    // Stores the player's relations (all but the ignored factions) as the two arrays.
    void SavePlayerRelations() const;
    void LoadPlayerRelations();

protected:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    void PoliceCooling();
    template <class Change>
    void ForFriendsOf(Faction rootFaction, Change change);

    Game::GlobalComponent::SlowUpdateProc slowUpdateProc;
};
