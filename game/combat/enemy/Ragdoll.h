// A ragdoll lying in the world: its status (the ragdoll's HitEntity, on its
// root) and the wake-up component that decides whether the body stands up
// again. So far the registry's side: the status registers while it lies, and
// the wake-up's release is recorded. Knock-downs, blending and drowning come
// with the NPC status work.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/character/HitEntity.h"

namespace Game::Enemy {

class RagdollWakeUper : public engine::Behaviour {
public:
    struct DeInitCall {
        bool mainObjectDead, callOnDieEvent, instantly;
    };

    // Releases the ragdoll (recorded so far).
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
    std::vector<DeInitCall> deInitCalls;
};

class RagdollStatus : public Character::HitEntity {
public:
    engine::Ref<RagdollWakeUper> wakeUper;

    // Registers as a living ragdoll / leaves the registry.
    void Init();
    void DeInit();
};

}  // namespace Game::Enemy
