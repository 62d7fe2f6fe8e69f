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

    // Ragdoll invulnerability on collision and on explosion (the flight sets
    // them): counters, true adds one, false takes one away (never below 0);
    // a flag reads true while its counter is above 0.
    bool RDCollInvul() const { return rdCollInvulCount_ > 0; }
    void SetRDCollInvul(bool on) { rdCollInvulCount_ = on ? rdCollInvulCount_ + 1 : (rdCollInvulCount_ > 0 ? rdCollInvulCount_ - 1 : 0); }
    bool RDExpInvul() const { return rdExpInvulCount_ > 0; }
    void SetRDExpInvul(bool on) { rdExpInvulCount_ = on ? rdExpInvulCount_ + 1 : (rdExpInvulCount_ > 0 ? rdExpInvulCount_ - 1 : 0); }

protected:
    engine::Ref<engine::Rigidbody> mainRigidbody;
    int rdCollInvulCount_ = 0;
    int rdExpInvulCount_ = 0;
};

}  // namespace Game::Character
