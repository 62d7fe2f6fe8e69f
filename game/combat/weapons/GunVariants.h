// The guns that differ from the plain one: the energy gun fed by the
// player's stamina (it never reloads), the minigun that spins its barrel up
// before it fires and winds down after, and the eye beams with a second muzzle.
#pragma once

#include "engine/core/objects/Transform.h"
#include "game/combat/weapons/RangedWeapon.h"

namespace Game::Weapons {

class EnergyAmmoRangedWeapon : public RangedWeapon {
public:
    float EnergyPerShot = 1.f;  // stamina

    // The player's stamina / EnergyPerShot, truncated; another owner's cartridge.
    int32_t AmmoInCartridgeCount() const override;
    int32_t AmmoCount() const override { return AmmoInCartridgeCount(); }
    std::string AmmoCountText() const override { return std::to_string(AmmoInCartridgeCount()); }
    // A spent round takes EnergyPerShot stamina from the player; another
    // owner's gun spends nothing.
    void ChangeAmmo(int32_t amount) override;
    // The probe and the delay as any gun; then Recharge, Shoot or Idle, never a reload.
    Character::RangedAttackState GetRangedAttackState() override;
    // Keeps its events and discharges nothing.
    void DeInit() override {}
};

class MinigunRangedWeapon : public RangedWeapon {
public:
    engine::Ref<engine::GameObject> RotatedObject;  // the barrel
    engine::Ref<engine::Transform> RotationAxisY;   // may be absent
    float RotateToShooting = 10.f;  // degrees per step the barrel must pass before it fires
    float CrankingCounter = 1.f;    // spin gained or lost per second
    float currentRotateSpeed = 0.f;  // degrees per fixed step

    // Idle while spinning up (the first shot then waits AttackDelay), the
    // plain state machine once the spin passes RotateToShooting.
    Character::RangedAttackState GetRangedAttackState() override;
    void DeInit() override;

protected:
    // Turns the barrel and, a second after the last possible shot, winds down.
    void FixedUpdate() override;
};

class FireEyes : public RangedWeapon {
public:
    engine::Ref<engine::Transform> SecondMuzzle;
};

}  // namespace Game::Weapons
