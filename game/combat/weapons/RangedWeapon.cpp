#include "game/combat/weapons/RangedWeapon.h"

#include <algorithm>
#include <limits>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/character/body/HitEntity.h"

namespace Game::Weapons {

void RangedWeapon::Start() {
    Archetype = WeaponArchetype::Ranged;
    Weapon::Start();
}

int32_t RangedWeapon::AmmoCount() const {
    if (!IsFiniteAmmo) return std::numeric_limits<int32_t>::max();
    return AmmoInCartridgeCount + AmmoReserve;
}

std::string RangedWeapon::AmmoCountText() const {
    if (!IsFiniteAmmo) return std::to_string(AmmoInCartridgeCount);
    return std::to_string(AmmoInCartridgeCount) + "/" + std::to_string(AmmoReserve);
}

void RangedWeapon::RechargeFinish() {
    const int32_t wanted = std::max(0, CartridgeCapacity - AmmoInCartridgeCount);
    const int32_t taken = IsFiniteAmmo ? std::min(wanted, std::max(0, AmmoReserve)) : wanted;
    AmmoInCartridgeCount += taken;
    if (IsFiniteAmmo) AmmoReserve -= taken;
    AmmoChangedEvent.Invoke(this);
}

void RangedWeapon::Init() {
    Weapon::Init();
    RechargeFinish();
}

void RangedWeapon::DeInit() {
    AmmoReserve += AmmoInCartridgeCount;
    AmmoInCartridgeCount = 0;
}

engine::Vec3 RangedWeapon::MuzzlePosition() const {
    if (engine::Transform* m = Muzzle.get()) return m->position();
    return transform().position();
}

bool RangedWeapon::TakeShot(HitEntity* owner) {
    if (IsOnCooldown()) return false;
    if (AmmoInCartridgeCount <= 0) {
        if (AmmoCount() <= 0) return false;
        RechargeStartedEvent.Invoke(this);
        RechargeFinish();
        return false;
    }
    --AmmoInCartridgeCount;
    SetWeaponOwner(owner);
    AmmoChangedEvent.Invoke(this);
    PerformAttack();
    return true;
}

void RangedWeapon::Attack(HitEntity* owner) {
    engine::Transform* m = Muzzle.get();
    Attack(owner, m ? m->forward() : transform().forward());
}

void RangedWeapon::Attack(HitEntity* owner, engine::Vec3 direction) {
    if (direction.sqrMagnitude() < 1e-8f || !TakeShot(owner)) return;
    const engine::Vec3 dir = direction.normalized();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(MuzzlePosition(), dir, hit, AttackDistance)) return;
    engine::Transform* target = hit.transform();
    if (HitEntity* victim = target ? target->gameObject().GetComponentInParent<HitEntity>() : nullptr) {
        Inflict(owner, victim, hit.point, dir);
        PlayHitSound(hit.point);
    }
}

void RangedWeapon::Attack(HitEntity* owner, HitEntity* victim) {
    if (!victim) return;
    const engine::Vec3 to = victim->transform().position() - MuzzlePosition();
    if (to.magnitude() > AttackDistance || !TakeShot(owner)) return;
    Inflict(owner, victim, victim->transform().position(), to.normalized());
    PlayHitSound(victim->transform().position());
}

}  // namespace Game::Weapons
