// The one registry of everything that can be hit and killed: which damageable
// entities are alive, which were killed, which ragdolls lie in the world and
// who the player is. On top of it: the overall alarm (nearby NPCs that the
// player can see react to an attack), the kill bookkeeping (experience and
// the player-kill event) and the area clean-up (NPCs, vehicles and ragdolls
// back to their pools around a point).
//
// A plain object made on first use that lives for the whole run. Every set
// and the alarm map hold weak handles (generation-checked): an object freed
// and a new one in its slot are different members, and walks skip members
// that no longer exist. The registry empties when the "Game" scene unloads.
// Walks that call out (alarms, clean-up) go over a copy, since pool callbacks
// and alarm reactions may change the sets meanwhile.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/objects/Object.h"
#include "engine/math/Vector.h"

namespace Game::Character {
class HitEntity;
class Player;
}  // namespace Game::Character
namespace Game::Enemy {
class BaseStatusNPC;
class RagdollStatus;
}  // namespace Game::Enemy

namespace Game::Combat {

class EntityManager {
public:
    using HitEntity = Character::HitEntity;

    static constexpr float kAlarmInterval = 2.f;        // s between two alarms of one disturber
    static constexpr float kRagdollReleaseDelay = 0.2f;  // s
    static constexpr const char* kGameSceneName = "Game";

    static EntityManager& Instance();
    // Forgets every entity (a fresh run in tests).
    static void ResetInstance();

    engine::Event<HitEntity*> PlayerKillEvent;
    std::unordered_set<engine::Ref<HitEntity>> enemies;  // every registered living entity
    std::unordered_set<engine::Ref<HitEntity>> killedEntities;
    std::unordered_set<engine::Ref<HitEntity>> players;
    std::unordered_set<engine::Ref<Enemy::RagdollStatus>> livingRagdolls;
    std::unordered_map<engine::Ref<HitEntity>, float> overallCallers;  // disturber -> its last alarm

    // Alive again: into the living, out of the killed.
    void Register(HitEntity* enemy);
    void RegisterPlayer(HitEntity* player);
    void RegisterLivingRagdoll(Enemy::RagdollStatus* ragdoll);
    void UnregisterRagdoll(Enemy::RagdollStatus* ragdoll);
    // Kill bookkeeping, once per death: experience for a player's kill of a
    // faction not Friendly to the player, the player-kill event for every
    // player's kill, then out of the living into the killed.
    void OnDeath(HitEntity* enemy);
    bool EntityWasKilled(HitEntity* entity) const;

    // Alarms the NPCs around `position` that the player can see: cowards and
    // police always, friends of the victim's faction too (both: twice). One
    // disturber alarms at most once per 2 s.
    void OverallAlarm(HitEntity* disturber, HitEntity* victim, engine::Vec3 position, float range);
    int overallAlarms = 0;  // OverallAlarm calls with a disturber, for tests
    engine::Vec3 lastAlarmPosition;  // the last such call's centre and radius, for tests
    float lastAlarmRange = 0.f;
    std::vector<Enemy::BaseStatusNPC*> FindAllClosestNPCs(engine::Vec3 aroundPosition, float radius,
                                                          bool onPlayerSignlineOnly);
    // The nearest registered entity below `radius` not tagged `ignoreTag`, or null.
    HitEntity* Find(engine::Vec3 pos, float radius, const std::string& ignoreTag) const;

    // The first registered player body that is a Human, is not remote-controlled
    // and still exists, or null.
    HitEntity* Player() const;
    // The same as the hero's Player.
    Character::Player* LivePlayer() const;

    void ReturnToPoolAllEnemiesAroundPoint(engine::Vec3 point, float radius);
    // Each living ragdoll within `radius` is released 0.2 s later, as dead.
    void ReturnAllLivingRagdollsAroundPoint(engine::Vec3 point, float radius);

    // Empties every set and the alarm map.
    void Clear();

private:
    void WatchSceneUnloads();
    engine::Subscription unloads_;
};

}  // namespace Game::Combat
