/*
 * Turns an attack into a pooled projectile. The base gun's PrepareAttack must agree first and
 * takes the round; Launch then places a projectile at the muzzle, Init hands it the owner and the
 * damage, and OnShootAlarm raises the alarm. A straight attack also pushes the body, while a
 * homing attack names a position or an entity.
 */
#include "game/combat/weapons/RangeWeaponProjectile.h"

#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Weapons {

using engine::Vec3;

Projectile* RangeWeaponProjectile::Launch() {
    engine::GameObject* prefab = ProjectilePrefab.get();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!prefab || !pools) {
        engine::Log::Warning("{}: a launcher without a projectile template or pools", gameObject().name);
        return nullptr;
    }
    const engine::Transform& from = Muzzle ? *Muzzle.get() : transform();
    engine::GameObject* round = pools->GetFromPool(prefab, from.position(), from.rotation());
    auto* projectile = round ? round->GetComponent<Projectile>() : nullptr;
    if (!projectile) {
        engine::Log::Error("{}: the projectile template '{}' has no Projectile", gameObject().name, prefab->name);
        // No caller gets this object, so it must go back here or it would stay out of its pool.
        if (round) pools->ReturnToPool(round);
        return nullptr;
    }
    last_ = engine::Ref<Projectile>(projectile);
    return projectile;
}

void RangeWeaponProjectile::Attack(HitEntity* owner, Vec3 direction) {
    if (!PrepareAttack()) return;
    Projectile* projectile = Launch();
    if (!projectile) return;
    const Vec3 carrier = BaseRigidbody ? BaseRigidbody->velocity() : Vec3::zero();
    if (auto* body = projectile->GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(false);
        // VelocityChange ignores mass. CurveRate joins the unit aim before scaling: a level aim
        // with rate 50 and curve 0.1 adds 50 forward and 5 up, plus the carrier's velocity.
        body->AddForce(carrier + (direction.normalized() + Vec3::up() * CurveRate) * ProjectileSpeedRate,
                       engine::ForceMode::VelocityChange);
    }
    projectile->Init(WeaponOwner(), -1.f, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, nullptr);
}

Projectile* RangeWeaponProjectile::HomingAttack(HitEntity* owner, Vec3 targetPosition) {
    if (!PrepareAttack()) return nullptr;
    Projectile* projectile = Launch();
    // Null for a template of another kind, which then gets the plain Init, and for a failed
    // launch.
    auto* homing = dynamic_cast<HomingProjectile*>(projectile);
    if (homing) homing->Init(targetPosition, WeaponOwner(), -1.f, Damage, WeaponDamageType, DefenceIgnorence);
    else if (projectile) projectile->Init(WeaponOwner(), -1.f, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, nullptr);
    return projectile;
}

Projectile* RangeWeaponProjectile::HomingAttack(HitEntity* owner, HitEntity* target) {
    // Tested before PrepareAttack, so aiming at the owner costs neither a round nor the cooldown.
    if (owner == target || !PrepareAttack()) return nullptr;
    Projectile* projectile = Launch();
    auto* homing = dynamic_cast<HomingProjectile*>(projectile);
    if (homing) homing->Init(target, WeaponOwner(), -1.f, Damage, WeaponDamageType, DefenceIgnorence);
    else if (projectile) projectile->Init(WeaponOwner(), -1.f, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, target);
    return projectile;
}

}  // namespace Game::Weapons
