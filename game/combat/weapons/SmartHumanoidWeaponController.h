// The NPC's counterpart of the player's weapon controller, a component on
// the NPC's smart controller. The smart logic drives it: the `Weapons`
// list, the weapon in hand, the attack state asked for each step, the
// choice by archetype and the attack request; the NPC's animator states
// fire the weapon through InvokedAttack and MeleeWeaponAttack.
//
// Rules:
// - Init takes a copy of the kit the NPC's links name (UsingWeapons, a
//   template whose root carries WeaponForSmartHumanoidNPC) from the pool,
//   parents it under this object at zero local pose and lets it fill
//   `Weapons` (see WeaponForSmartHumanoidNPC); with exactly one weapon that
//   one is taken (and a single weapon is never switched), else a loaded
//   gun, else a melee weapon.
// - An NPC whose links name no kit, a kit template without the kit
//   component, or no pool manager: no kit and no weapon, logged once per
//   NPC kind; the NPC fights with nothing and its attacks do nothing.
// - The weapon in hand reports to this controller: its attack plays the
//   attack sound on WeaponAudio and, for a gun, the muzzle flash through
//   WeaponManager (never a camera kick); its hits go straight to the victim
//   at the weapon's Damage (no player multipliers); a gun's reload plays its
//   recharge sound.
// - The attack state: idle values, a gun's RangedWeaponType; when attacking,
//   a gun aims with its own GetRangedAttackState (CanAttack only on Shoot),
//   a melee weapon answers Idle on cool-down, else a random swing (CanAttack
//   unless Idle or None).
// - Enabling the controller refills a gun in hand whose cartridge is empty.
// - DeInit puts the weapon away, de-initialises the kit (which empties the
//   list and brings its placeholders home) and hands it back to the pool.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "game/character/movement/AttackState.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypes.h"

namespace engine {
class AudioSource;
}
namespace Game::Enemy {
class BaseNPC;
class WeaponForSmartHumanoidNPC;
}
namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {


class SmartHumanoidWeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ref<engine::AudioSource> WeaponAudio;
    std::vector<engine::Ref<Weapon>> Weapons;
    engine::Ref<Character::HitEntity> controllerOwner;
    engine::Ref<engine::GameObject> usingWeapons;                     // the NPC's kit template
    engine::Ref<Enemy::WeaponForSmartHumanoidNPC> currentInitedWeapons;  // the pooled kit in use
    engine::Ref<Weapon> currentWeapon;
    AttackTargetParameters attackTargetParameters;
    Character::AttackState attackState;
    bool weaponHidden = false;  // HideWeapon until ShowWeapon

    void Init(Enemy::BaseNPC* npc);
    void DeInit();
    Weapon* CurrentWeapon() const { return currentWeapon.get(); }
    // The current weapon's archetype; Melee without one.
    WeaponArchetype CurrentArchetype() const;
    // Records an attack on `entity` for the animator's next blow.
    void Attack(Character::HitEntity* entity);
    // The recorded victim attacked with the weapon in hand (NPCs always aim at one).
    void AttackWithWeapon();
    void InvokedAttack() { AttackWithWeapon(); }
    void MeleeWeaponAttack(int32_t attackState);
    bool ActivateWeaponByType(WeaponArchetype archetype);
    bool CheckCurrentWeaponAmmoExist() const;
    Character::AttackState UpdateAttackState(bool attack);
    void HideWeapon();
    void ShowWeapon();
    void ChangeWeapon(Weapon* w);
    void CheckReloadOnWakeUp();

protected:
    void OnEnable() override { CheckReloadOnWakeUp(); }

private:
    void OnPerformAttack(Weapon* weapon);
    void OnInflictDamage(Weapon* weapon, Character::HitEntity* owner, Character::HitEntity* victim, engine::Vec3 hitPos,
                         engine::Vec3 hitVector, float defenceReduction);
    void OnRechargeStarted(Weapon* weapon);
    void InitWeapon(Weapon* w);
    void DeInitWeapon();
    void TakeKit(Enemy::BaseNPC* npc);
    void ReturnKit();
};

}  // namespace Game::Weapons
