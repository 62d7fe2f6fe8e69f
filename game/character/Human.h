// The damageable humanoid body: a HitEntity with a rigid body, a body
// controller and the per-step attack request. So far what the body
// controller reads: the swimming, drowning and transformer flags and the
// cached rigid body; collision damage, ragdolls and drowning come with the
// humans' own step.
#pragma once

#include "engine/core/Object.h"
#include "game/character/AttackState.h"
#include "game/character/HitEntity.h"

namespace engine {
class Rigidbody;
}

namespace Game::Character {

class Human : public HitEntity {
public:
    bool IsSwiming = false;
    bool IsDrowning = false;
    bool IsTransformer = false;

    // The body's rigid body, fetched from the object when not cached yet.
    virtual engine::Rigidbody* MainRigidbody();

    OwnedAttackState attackState;

protected:
    engine::Ref<engine::Rigidbody> mainRigidbody;
};

}  // namespace Game::Character
