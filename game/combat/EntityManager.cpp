#include "game/combat/EntityManager.h"

#include "engine/core/Instance.h"
#include "game/character/Player.h"

namespace Game::Combat {

EntityManager& EntityManager::Instance() { return engine::Lazy<EntityManager>::Get(); }

void EntityManager::ResetInstance() { engine::Lazy<EntityManager>::Reset(); }

void EntityManager::Register(HitEntity* enemy) {
    if (!enemy) return;
    const engine::Ref<HitEntity> ref(enemy);
    enemies.insert(ref);
    killedEntities.erase(ref);
}

void EntityManager::RegisterPlayer(HitEntity* player) {
    if (player) players.insert(engine::Ref<HitEntity>(player));
}

void EntityManager::OnDeath(HitEntity* enemy) {
    if (!enemy) return;
    const engine::Ref<HitEntity> ref(enemy);
    killedEntities.insert(ref);
    enemies.erase(ref);
}

bool EntityManager::EntityWasKilled(HitEntity* entity) const {
    return entity && killedEntities.contains(engine::Ref<HitEntity>(entity));
}

Character::Player* EntityManager::LivePlayer() const {
    for (const engine::Ref<HitEntity>& p : players) {
        if (auto* player = dynamic_cast<Character::Player*>(p.get()); player && !player->IsPendingDestroy()) {
            return player;
        }
    }
    return nullptr;
}

void EntityManager::OverallAlarm(HitEntity* /*disturber*/, HitEntity* /*victim*/, engine::Vec3 /*position*/,
                                 float /*range*/) {
    ++overallAlarms;
}

}  // namespace Game::Combat
