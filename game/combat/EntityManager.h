// The one registry of everything that can be hit and killed: which
// damageable entities are alive, which were killed, and who the player is.
// A plain object made on first use that lives for the whole run; members of
// unloaded scenes read empty through their Ref and are skipped.
//
// So far it keeps the sets; the kill experience, the player-kill event, the
// alarm and the clean-up come with the player and the NPCs.
#pragma once

#include <unordered_set>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Game::Character {
class HitEntity;
class Player;
}  // namespace Game::Character

namespace Game::Combat {

class EntityManager {
public:
    using HitEntity = Character::HitEntity;

    static EntityManager& Instance();
    // Forgets every entity (a fresh run in tests).
    static void ResetInstance();

    engine::Event<HitEntity*> PlayerKillEvent;
    std::unordered_set<engine::Ref<HitEntity>> enemies;  // every registered living entity
    std::unordered_set<engine::Ref<HitEntity>> killedEntities;
    std::unordered_set<engine::Ref<HitEntity>> players;

    // Alive again: into the living, out of the killed.
    void Register(HitEntity* enemy);
    void RegisterPlayer(HitEntity* player);
    // Kill bookkeeping, once per death: out of the living, into the killed.
    void OnDeath(HitEntity* enemy);
    bool EntityWasKilled(HitEntity* entity) const;
    // The first registered player that still exists, or null.
    Character::Player* LivePlayer() const;

    // An attack on `victim` by `disturber` at `position`: the NPCs within
    // `range` react. Counted (`overallAlarms`) until the NPCs land.
    void OverallAlarm(HitEntity* disturber, HitEntity* victim, engine::Vec3 position, float range);
    int overallAlarms = 0;
};

}  // namespace Game::Combat
