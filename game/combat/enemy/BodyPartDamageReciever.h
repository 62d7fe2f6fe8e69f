// A hit collider on a piece of an NPC's body (a head, a limb) that passes its
// hits on to the entity it belongs to, bullets and the like scaled by the
// zone's DamageCounter, melee blows unchanged. Weapons, melee triggers and
// projectiles treat such a piece as its RerouteEntity when they look for an
// owner or a victim. Without a RerouteEntity a hit does nothing.
#pragma once

#include "game/character/body/HitEntity.h"

namespace Game::Enemy {

class BodyPartDamageReciever : public Character::HitEntity {
public:
    engine::Ref<Character::HitEntity> RerouteEntity;
    float DamageCounter = 1.f;

    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override {
        Character::HitEntity* target = RerouteEntity.get();
        if (!target || target == this) return;
        const float multiplier = damageType == Character::DamageType::MeleeHit ? 1.f : DamageCounter;
        target->OnHit(damageType, owner, damage * multiplier, hitPos, hitVector, defenceReduction);
    }
};

}  // namespace Game::Enemy
