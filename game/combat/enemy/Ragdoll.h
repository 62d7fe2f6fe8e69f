// The status of a ragdoll lying in the world (the ragdoll's HitEntity, on its
// root) with the wake-up component that decides whether the body stands up
// again. So far the registry's side: the status registers while it lies.
// Knock-downs, blending and drowning come with the NPC status work.
#pragma once

#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/RagdollWakeUper.h"

namespace Game::Enemy {

class RagdollStatus : public Character::HitEntity {
public:
    engine::Ref<Combat::RagdollWakeUper> wakeUper;

    // Registers as a living ragdoll / leaves the registry.
    void Init();
    void DeInit();
};

}  // namespace Game::Enemy
