// The HitEntity of a humanoid NPC. So far what the seated drivers use: the
// water line a drowned body floats at, and the replacement by a rag doll,
// recorded (the rag doll itself comes with the NPC bodies). GetRagdollHips
// is the hips of the rag doll in use, which the body work sets.
#pragma once

#include "engine/core/objects/Transform.h"
#include "game/character/stats/DamageType.h"
#include "game/combat/enemy/BaseNPC.h"

namespace Game::Enemy {

class HumanoidStatusNPC : public BaseStatusNPC {
public:
    float LastWaterHeight = 0.f;
    engine::Ref<engine::Transform> ragdollHips;  // of the rag doll in use

    // What was asked so far.
    int replaceOnRagdollCalls = 0;
    bool lastCanWakeUp = false;
    Character::DamageType lastRagdollDamageType = Character::DamageType::Instant;

    virtual void ReplaceOnRagdoll(bool canWakeUp, Character::DamageType damageType) {
        ++replaceOnRagdollCalls;
        lastCanWakeUp = canWakeUp;
        lastRagdollDamageType = damageType;
    }
    engine::Transform* GetRagdollHips() const { return ragdollHips.get(); }
};

}  // namespace Game::Enemy
