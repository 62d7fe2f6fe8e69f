// A radial blast that hurts and pushes what lies within its range. So far
// the start call records its initiator and ignored objects and the blast
// hands its object back to the pool; the damage comes with the projectiles.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "game/character/body/HitEntity.h"

namespace Game::Weapons {

class Explosion : public engine::Behaviour {
public:
    float MaxDamage = 100.f;
    float ExplosionRange = 5.f;  // m

    engine::Ref<Character::HitEntity> explosionInitiator;
    std::vector<engine::Ref<engine::GameObject>> ignored;
    int initCount = 0;
    // The burst (vehicles): the particle systems and sound sources in the
    // blast play at Init, and it goes back to its pool BurstTime later (at
    // once for 0).
    float BurstTime = 0.f;  // s

    // Starts the blast with the explosion's own damage and range; the object
    // then goes back to its pool.
    void Init(Character::HitEntity* initiator, const std::vector<engine::GameObject*>& ignoredObjects);
};

}  // namespace Game::Weapons
