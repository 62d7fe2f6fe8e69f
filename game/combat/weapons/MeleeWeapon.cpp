#include "game/combat/weapons/MeleeWeapon.h"

#include <unordered_set>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/body/HitEntity.h"

namespace Game::Weapons {

void MeleeWeapon::Start() {
    Archetype = WeaponArchetype::Melee;
    Weapon::Start();
}

void MeleeWeapon::UpdateStats(Character::Player*) { ++statsUpdates; }

void MeleeWeapon::MeleeAttack(int32_t attackState) {
    lastAttackState = attackState;
    HitEntity* owner = WeaponOwner();
    const engine::Transform& body = owner ? owner->transform() : transform();
    Swing(owner, body.forward());
}

void MeleeWeapon::Attack(HitEntity* owner) {
    Swing(owner, (owner ? owner->transform() : transform()).forward());
}

void MeleeWeapon::Attack(HitEntity* owner, engine::Vec3 direction) { Swing(owner, direction); }

void MeleeWeapon::Attack(HitEntity* owner, HitEntity* victim) {
    if (!victim || IsOnCooldown()) return;
    const engine::Vec3 from = owner ? owner->transform().position() : transform().position();
    const engine::Vec3 to = victim->transform().position() - from;
    if (to.magnitude() > AttackDistance + HitRadius) return;
    PerformAttack();
    if (Inflict(owner, victim, victim->transform().position(), to.normalized())) {
        PlayHitSound(victim->transform().position());
    }
}

void MeleeWeapon::Swing(HitEntity* owner, engine::Vec3 direction) {
    if (IsOnCooldown()) return;
    PerformAttack();
    const engine::Vec3 from = owner ? owner->transform().position() : transform().position();
    const engine::Vec3 dir = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : engine::Vec3(0, 0, 1);
    std::unordered_set<const HitEntity*> struck;
    for (engine::Collider* c : engine::Physics::OverlapSphere(from + dir * AttackDistance, HitRadius)) {
        HitEntity* victim = c ? c->gameObject().GetComponentInParent<HitEntity>() : nullptr;
        if (!victim || !struck.insert(victim).second) continue;
        if (Inflict(owner, victim, c->ClosestPoint(from), dir)) PlayHitSound(victim->transform().position());
    }
}

}  // namespace Game::Weapons
