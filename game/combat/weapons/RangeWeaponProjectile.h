// A launcher: a gun whose rounds are pooled projectiles (rockets, grenades,
// area shells, homing missiles). Every attack first passes the gun's
// preparation (cooldown, one round, the attack event). A thrown projectile
// takes the carrier's velocity plus ProjectileSpeedRate along the aim (bent
// up by CurveRate) and the launcher's damage, kind and defence reduction; a
// homing attack launches at a position or an entity (never at its owner).
// Without a muzzle the launcher's own transform launches.
#pragma once

#include "engine/physics/Rigidbody.h"
#include "game/combat/weapons/Projectile.h"
#include "game/combat/weapons/RangedWeapon.h"

namespace Game::Weapons {

class RangeWeaponProjectile : public RangedWeapon {
public:
    static constexpr float MinDistanceForShoot = 1.f;  // m

    engine::Ref<engine::GameObject> ProjectilePrefab;  // the round's template (`Projectile`)
    float ProjectileSpeedRate = 50.f;
    float CurveRate = 0.f;
    engine::Ref<engine::Rigidbody> BaseRigidbody;  // the carrier's body, may be absent

    using RangedWeapon::Attack;
    void Attack(HitEntity* owner, engine::Vec3 direction) override;
    // The launched projectile, or null.
    Projectile* HomingAttack(HitEntity* owner, engine::Vec3 targetPosition);
    Projectile* HomingAttack(HitEntity* owner, HitEntity* target);
    // The last projectile launched (for tests and tools).
    Projectile* lastProjectile() const { return last_.get(); }

private:
    Projectile* Launch();
    engine::Ref<Projectile> last_;
};

}  // namespace Game::Weapons
