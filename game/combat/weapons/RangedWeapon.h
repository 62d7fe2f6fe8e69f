// A gun: a cartridge filled from a reserve, a hit-scan ray from its muzzle
// and the shot's look (muzzle emitter kind, camera kick). So far the hand-held
// core the weapon controller and the HUD use: the cartridge and its reserve,
// an instant recharge, the ray and the ammo text. Scatter, pellets, timed
// reloads and the shared ammunition containers come with the guns' own work.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/objects/Transform.h"
#include "game/combat/weapons/Weapon.h"

namespace Game::Weapons {

class RangedWeapon : public Weapon {
public:
    RangedWeaponType RangedType = RangedWeaponType::None;
    ShotSFXType ShotSfx = ShotSFXType::Gun;
    engine::Ref<engine::Transform> Muzzle;  // the "Muzzle" child
    float FireKickPower = 1.f;              // degrees of the camera's fire kick
    float EnergyCost = 0.f;                 // 0: a gun that fires cartridges
    int32_t CartridgeCapacity = 12;
    int32_t AmmoInCartridgeCount = 0;
    int32_t AmmoReserve = 0;       // rounds outside the cartridge
    bool IsFiniteAmmo = true;      // false: never runs out (a weapon on trial)
    engine::AudioClipPtr RechargeSound;

    engine::Event<Weapon*> AmmoChangedEvent;
    engine::Event<Weapon*> RechargeStartedEvent;

    // Rounds left in the cartridge and the reserve (an infinite gun never reads 0).
    int32_t AmmoCount() const;
    // "cartridge/reserve"; the cartridge alone for an infinite gun.
    std::string AmmoCountText() const;
    // Fills the cartridge at once from the reserve (fully when infinite).
    void RechargeFinish();

    // Takes a full cartridge on.
    void Init() override;
    // Moves the cartridge back into the reserve: switching loses no rounds.
    void DeInit() override;
    // Along the muzzle's forward, along `direction`, or at `victim`.
    void Attack(HitEntity* owner) override;
    void Attack(HitEntity* owner, engine::Vec3 direction) override;
    void Attack(HitEntity* owner, HitEntity* victim) override;

    // The ray's start: the muzzle, else the weapon's own position.
    engine::Vec3 MuzzlePosition() const;

protected:
    void Start() override;

private:
    // One round out of the cartridge (an empty one starts a recharge
    // instead); false when nothing was fired.
    bool TakeShot(HitEntity* owner);
};

}  // namespace Game::Weapons
