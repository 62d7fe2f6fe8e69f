/*
 * Changes how a gun counts its rounds, pays for them and becomes ready to fire.
 * GetRangedAttackState is more than a getter: it stamps LastGetStateTime, and on the minigun each
 * call below the threshold adds spin, which FixedUpdate then uses to turn the barrel and later
 * takes away.
 */
#include "game/combat/weapons/GunVariants.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"

namespace Game::Weapons {

using Character::RangedAttackState;

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

int32_t EnergyAmmoRangedWeapon::AmmoInCartridgeCount() const {
    const Character::Player* p = player.get();
    // The check on EnergyPerShot guards the division. Stamina 7 at 2 per shot gives 3 rounds.
    if (p && p == WeaponOwner() && EnergyPerShot > 0.f) {
        return static_cast<int32_t>(p->stats.stamina.Current / EnergyPerShot);
    }
    return ammoInCartridgeCount;
}

void EnergyAmmoRangedWeapon::ChangeAmmo(int32_t amount) {
    Character::HitEntity* owner = WeaponOwner();
    if (amount < 0 && owner) {
        // The size of `amount` is not used: each negative call costs one EnergyPerShot, be it -1
        // or -3.
        if (Character::Player* p = player.get(); p && p == owner) p->stats.stamina.Change(-EnergyPerShot);
    } else {
        ammoInCartridgeCount += amount;
    }
    AmmoChangedEvent.Invoke(this);
}

RangedAttackState EnergyAmmoRangedWeapon::GetRangedAttackState() {
    LastGetStateTime = Now();
    // Tested before the delay, so a friend in the line is reported even between shots.
    if (FriendOnProbeLine()) return RangedAttackState::ShootInFriendly;
    if (Now() - lastAttackTime < AttackDelay) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    return AmmoInCartridgeCount() > 0 ? RangedAttackState::Shoot : RangedAttackState::Idle;
}

RangedAttackState MinigunRangedWeapon::GetRangedAttackState() {
    LastGetStateTime = Now();
    if (currentRotateSpeed > RotateToShooting) return RangedWeapon::GetRangedAttackState();
    // Spin grows per call by the frame time, so it assumes one query a frame: at 5 per second a
    // threshold of 10 takes just over 2 s.
    currentRotateSpeed += engine::Time::deltaTime() * CrankingCounter;
    lastAttackTime = Now();
    return RangedAttackState::Idle;
}

void MinigunRangedWeapon::DeInit() {
    AmmoChangedEvent.Clear();
    RechargeStartedEvent.Clear();
    Discharge();
    currentRotateSpeed = 0.f;
}

void MinigunRangedWeapon::FixedUpdate() {
    if (currentRotateSpeed <= 0.f) return;
    if (engine::GameObject* barrel = RotatedObject.get()) {
        engine::Transform& t = barrel->transform();
        if (const engine::Transform* axis = RotationAxisY.get()) {
            // The given axis is in world space, so its turn goes in front of the rotation; the
            // fallback turns about the barrel's own x axis and goes behind.
            t.SetRotation(engine::Quat::AngleAxis(currentRotateSpeed, axis->up()) * t.rotation());
        } else {
            t.SetLocalRotation(t.localRotation() * engine::Quat::AngleAxis(currentRotateSpeed, engine::Vec3::right()));
        }
    }
    // With an AttackDelay of 0.1 the slowdown starts 1.1 s after lastAttackTime, which spinning up
    // also refreshes. The floor of 0 lets the early return above stop the work.
    if (Now() > lastAttackTime + AttackDelay + 1.f) {
        currentRotateSpeed = std::max(0.f, currentRotateSpeed - engine::Time::deltaTime() * CrankingCounter);
    }
}

}  // namespace Game::Weapons
