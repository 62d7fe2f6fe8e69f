/*
 * Keeps the sets of living, killed and player entities and of lying ragdolls, and answers searches
 * over them. Register puts an entity among the living; OnDeath credits the player where due and
 * moves it to the killed. Alarms and area clean-up start from the same sets, filter by distance
 * and state, and then call into NPCs, pools or ragdoll routines. Instance also ties the registry
 * to scene unloads, which empty it through Clear.
 */
#include "game/combat/EntityManager.h"

#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"
#include "game/character/info/LevelManager.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Combat {

using Character::HitEntity;
using Enemy::BaseStatusNPC;
using Enemy::RagdollStatus;
using GlobalComponent::PoolManager;

namespace {

// The player as the kill bookkeeping sees it: the player manager's hero, else
// the registry's player.
HitEntity* CurrentPlayer(const EntityManager& registry) {
    if (auto* manager = Character::PlayerManager::TryInstance()) {
        if (Character::Player* p = manager->Player.get()) return p;
    }
    return registry.Player();
}

Relations RelationOf(Faction a, Faction b) {
    FactionsManager* factions = engine::Instance<FactionsManager>::TryGet();
    // Without a factions manager everyone is Neutral: the player's kills still earn experience,
    // but no NPC counts as the victim's friend in an alarm.
    return factions ? factions->GetRelations(a, b) : Relations::Neutral;
}

bool Within(const HitEntity& e, engine::Vec3 point, float radius) {
    // Compares squares to avoid a square root. The edge is included: with radius 5, a squared
    // distance of 25 still passes.
    return (e.transform().position() - point).sqrMagnitude() <= radius * radius;
}

// A routine as a lambda that captures nothing, not as a free function: clang
// 14 with -fsanitize=function cannot emit that check's prologue in the parts a
// free coroutine is split into ("Cannot represent a difference across
// sections"); a call operator carries no such check. Keep free coroutines out
// of the game's sources for the same reason.
constexpr auto ReleaseRagdollLater = [](engine::Ref<RagdollStatus> ragdoll) -> engine::Routine {
    co_await engine::Seconds(EntityManager::kRagdollReleaseDelay);
    // The ragdoll may be gone after the wait, so the routine holds a handle and resolves it only
    // now.
    RagdollStatus* r = ragdoll.get();
    if (!r) co_return;
    if (Combat::RagdollWakeUper* wakeUper = r->wakeUper.get()) {
        wakeUper->DeInitRagdoll(true, true, false);
    } else {
        engine::Log::Warning("EntityManager: ragdoll '{}' has no wake-up to release it", engine::ForLog(r->gameObject().name));
    }
};

}  // namespace

EntityManager& EntityManager::Instance() {
    EntityManager& m = engine::Lazy<EntityManager>::Get();
    // Repeated on each access because the registry may be used before an engine exists; the
    // subscription is made on the first access that finds one.
    m.WatchSceneUnloads();
    return m;
}

void EntityManager::ResetInstance() { engine::Lazy<EntityManager>::Reset(); }

void EntityManager::WatchSceneUnloads() {
    if (unloads_.active() || !engine::Engine::TryCurrent()) return;
    unloads_ = engine::SceneManager::sceneUnloaded().Subscribe([this](const std::string& name) {
        if (name == kGameSceneName) Clear();
    });
}

// Entities and alarm times go, but the listeners of PlayerKillEvent and the alarm counters stay.
void EntityManager::Clear() {
    enemies.clear();
    killedEntities.clear();
    players.clear();
    livingRagdolls.clear();
    overallCallers.clear();
}

void EntityManager::Register(HitEntity* enemy) {
    if (!enemy) return;
    const engine::Ref<HitEntity> ref(enemy);
    enemies.insert(ref);
    // A pooled object that died earlier comes back under the same handle; without this
    // EntityWasKilled would go on reporting it as killed.
    killedEntities.erase(ref);
}

void EntityManager::RegisterPlayer(HitEntity* player) {
    if (player) players.insert(engine::Ref<HitEntity>(player));
}

void EntityManager::RegisterLivingRagdoll(RagdollStatus* ragdoll) {
    if (ragdoll) livingRagdolls.insert(engine::Ref<RagdollStatus>(ragdoll));
}

void EntityManager::UnregisterRagdoll(RagdollStatus* ragdoll) {
    if (ragdoll) livingRagdolls.erase(engine::Ref<RagdollStatus>(ragdoll));
}

void EntityManager::OnDeath(HitEntity* enemy) {
    if (!enemy) return;
    HitEntity* player = CurrentPlayer(*this);
    // The last hit decides who gets the kill. If someone else landed it, there is neither
    // experience nor an event, whatever damage the player did before.
    const bool byPlayer = player && enemy->LastHitOwner.get() == player;
    if (byPlayer && RelationOf(player->Faction, enemy->Faction) != Relations::Friendly) {
        if (LevelManager* levels = LevelManager::Instance()) {
            levels->AddExperience(static_cast<int32_t>(enemy->ExperienceForAKill), true);
        }
    }
    // Runs before the sets change, so listeners still find the enemy among the living. Experience
    // and event are given on each call, which is why callers must report a death once.
    if (byPlayer) PlayerKillEvent.Invoke(enemy);
    const engine::Ref<HitEntity> ref(enemy);
    killedEntities.insert(ref);
    enemies.erase(ref);
}

bool EntityManager::EntityWasKilled(HitEntity* entity) const {
    return entity && killedEntities.contains(engine::Ref<HitEntity>(entity));
}

void EntityManager::OverallAlarm(HitEntity* disturber, HitEntity* victim, engine::Vec3 position, float range) {
    if (!disturber) return;
    // Counted before the interval test, so calls that the interval then mutes are included.
    ++overallAlarms;
    lastAlarmPosition = position;
    lastAlarmRange = range;
    const float now = engine::Time::time();
    const engine::Ref<HitEntity> key(disturber);
    auto it = overallCallers.find(key);
    if (it == overallCallers.end()) {
        // Backdated by one interval so that the first alarm passes the test below: at 10 s it
        // stores 8, and 10 < 8 + 2 is false. The next alarm can then pass at 12 s.
        it = overallCallers.emplace(key, now - kAlarmInterval).first;
        if (auto* pools = engine::Instance<PoolManager>::Find(); pools && pools->IsInUse(&disturber->gameObject())) {
            // Drops the entry when the disturber goes back to its pool, so its next use does not
            // inherit the old alarm time. The callback can outlive the registry, so it checks that
            // one exists instead of creating it.
            pools->AddBeforeReturnEvent(disturber, [key](engine::GameObject*) {
                if (engine::Lazy<EntityManager>::exists()) engine::Lazy<EntityManager>::Get().overallCallers.erase(key);
            });
        }
    }
    if (now < it->second + kAlarmInterval) return;
    it->second = now;
    // Read before anyone reacts. From here on the victim pointer is only compared, never followed,
    // so a reaction may remove the victim.
    const Faction victimFaction = victim ? victim->Faction : Faction::NoneFaction;
    std::vector<engine::Ref<BaseStatusNPC>> found;
    // The raw pointers become handles before the first reaction, since a reaction may destroy NPCs
    // further down the list.
    for (BaseStatusNPC* npc : FindAllClosestNPCs(position, range, true)) found.emplace_back(npc);
    for (const engine::Ref<BaseStatusNPC>& ref : found) {
        BaseStatusNPC* npc = ref.get();
        if (!npc || npc == disturber) continue;
        if (npc->SmartActionType() == Enemy::ActionType::Coward || npc->Faction == Faction::Police) {
            npc->OnStatusAlarm(disturber);
        }
        // Without a victim this never applies, and only cowards and police are alarmed.
        if (victim && npc != victim && RelationOf(npc->Faction, victimFaction) == Relations::Friendly) {
            npc->OnStatusAlarm(disturber);
        }
    }
}

// The pointers returned are good only until something destroys an NPC; callers that trigger other
// code while walking them should hold handles.
std::vector<BaseStatusNPC*> EntityManager::FindAllClosestNPCs(engine::Vec3 aroundPosition, float radius,
                                                               bool onPlayerSignlineOnly) {
    std::vector<BaseStatusNPC*> out;
    Character::PlayerManager* manager = onPlayerSignlineOnly ? Character::PlayerManager::TryInstance() : nullptr;
    for (const engine::Ref<HitEntity>& ref : enemies) {
        auto* npc = dynamic_cast<BaseStatusNPC*>(ref.get());
        if (!npc || npc->IsPendingDestroy() || !npc->gameObject().activeInHierarchy()) continue;
        if (npc->Faction == Faction::Player || !Within(*npc, aroundPosition, radius)) continue;
        // When the sight filter is asked for but there is no player manager, nothing is found.
        if (onPlayerSignlineOnly && !(manager && manager->OnPlayerSignline(npc, radius))) continue;
        out.push_back(npc);
    }
    return out;
}

EntityManager::HitEntity* EntityManager::Find(engine::Vec3 pos, float radius, const std::string& ignoreTag) const {
    HitEntity* best = nullptr;
    float bestDistance = radius * radius;
    for (const engine::Ref<HitEntity>& ref : enemies) {
        HitEntity* e = ref.get();
        if (!e || e->IsPendingDestroy() || e->gameObject().CompareTag(ignoreTag)) continue;
        const float d = (e->transform().position() - pos).sqrMagnitude();
        // The limit shrinks with each match. With radius 5 it starts at 25; an entity 4 away
        // lowers it to 16, and a later one must be nearer than 4. One at exactly the radius is not
        // found. Inactive entities are not filtered out here.
        if (d < bestDistance) bestDistance = d, best = e;
    }
    return best;
}

EntityManager::HitEntity* EntityManager::Player() const {
    for (const engine::Ref<HitEntity>& p : players) {
        // The set has no fixed order, so with several local humans registered the choice between
        // them is arbitrary.
        auto* human = dynamic_cast<Character::Human*>(p.get());
        if (human && !human->Remote && !human->IsPendingDestroy()) return human;
    }
    return nullptr;
}

Character::Player* EntityManager::LivePlayer() const {
    for (const engine::Ref<HitEntity>& p : players) {
        if (auto* player = dynamic_cast<Character::Player*>(p.get()); player && !player->IsPendingDestroy()) {
            return player;
        }
    }
    return nullptr;
}

void EntityManager::ReturnToPoolAllEnemiesAroundPoint(engine::Vec3 point, float radius) {
    const std::vector<engine::Ref<HitEntity>> members(enemies.begin(), enemies.end());
    PoolManager* pools = engine::Instance<PoolManager>::Find();
    for (const engine::Ref<HitEntity>& ref : members) {
        HitEntity* e = ref.get();
        // Tested again for each member, because returning an earlier one may have deactivated or
        // destroyed this one.
        if (!e || e->IsPendingDestroy() || !e->gameObject().activeInHierarchy() || !Within(*e, point, radius)) continue;
        // Checked inside the loop so that the warning appears only when there was something to
        // return. Leaving the loop, not the method, still lets the ragdolls below be released.
        if (!pools) {
            engine::Log::Warning("EntityManager: no pool manager; nothing returned around the point");
            break;
        }
        if (dynamic_cast<BaseStatusNPC*>(e)) {
            pools->ReturnToPool(&e->gameObject());
        } else if (dynamic_cast<Vehicle::VehicleStatus*>(e)) {
            // The status sits on a child of the vehicle: the whole vehicle goes back.
            if (engine::Transform* vehicle = e->transform().parent()) pools->ReturnToPool(&vehicle->gameObject());
        }
    }
    ReturnAllLivingRagdollsAroundPoint(point, radius);
}

void EntityManager::ReturnAllLivingRagdollsAroundPoint(engine::Vec3 point, float radius) {
    const std::vector<engine::Ref<RagdollStatus>> lying(livingRagdolls.begin(), livingRagdolls.end());
    for (const engine::Ref<RagdollStatus>& ref : lying) {
        RagdollStatus* r = ref.get();
        if (!r || r->IsPendingDestroy() || !r->gameObject().activeInHierarchy() || !Within(*r, point, radius)) continue;
        // The routine runs on the ragdoll itself, hence the test above for an active object. The
        // ragdoll stays in livingRagdolls until UnregisterRagdoll or Clear removes it.
        r->StartRoutine(ReleaseRagdollLater(ref));
    }
}

}  // namespace Game::Combat
