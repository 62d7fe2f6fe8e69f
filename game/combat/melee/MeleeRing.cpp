/*
 * Tracks which of the hero's colliders are inside the trigger, and switches the fight group and
 * buttons on with the first one and off with the last.
 */
#include "game/combat/melee/MeleeRing.h"

#include "engine/core/objects/Transform.h"
#include "game/character/player/PlayerManager.h"

namespace Game::Combat {

bool MeleeRing::IsHero(const engine::Collider& c) {
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    const engine::Transform* hero = pm ? pm->playerPosition.get() : nullptr;
    return hero && c.transform().IsChildOf(*hero);
}

void MeleeRing::OnTriggerEnter(engine::Collider& other) {
    if (!IsHero(other)) return;
    const bool was = heroInside();
    inside_.insert(engine::Ref<engine::Collider>(&other));
    if (!was) Show(true);
}

void MeleeRing::OnTriggerExit(engine::Collider& other) {
    // Only colliders recorded on entry can be erased, so other objects that leave need no hero
    // test.
    if (inside_.erase(engine::Ref<engine::Collider>(&other)) == 0) return;
    // Handles whose collider is gone are dropped too, or they would keep heroInside() true.
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) { return !c.get(); });
    if (!heroInside()) Show(false);
}

void MeleeRing::Show(bool on) {
    if (engine::GameObject* group = fight.get(); group && group->activeSelf() != on) group->SetActive(on);
    for (const auto& ref : shown)
        if (engine::GameObject* g = ref.get()) g->SetActive(on);
}

}  // namespace Game::Combat
