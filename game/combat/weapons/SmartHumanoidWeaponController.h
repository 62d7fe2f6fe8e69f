// The NPC's counterpart of the player's weapon controller, a component on
// the NPC's smart controller. So far the part the smart logic drives: the
// `Weapons` list, the weapon in hand, the attack state asked for each
// frame, the choice by archetype and the attack request. The kit with its
// hand placeholders, the sounds, the shooting and melee assistants that
// fire the weapons, and so the damage of NPC blows and shots, come with the
// NPC weapons' own work.
//
// Rules so far:
// - Init lists every Weapon under the controller object (the smart
//   controller templates carry a fist, and armed kinds a pistol, as
//   children), all hidden; with exactly one weapon that one is taken, else
//   a loaded gun, else a melee weapon.
// - A gun's attack state uses only its operations: Idle while on cooldown
//   or without rounds (AmmoCount 0), else Shoot. A melee weapon off
//   cooldown answers PunchRight1 until the random swings land.
// - DeInit puts the weapon away and empties the list; a reused controller
//   lists its children again.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "game/character/movement/AttackState.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypes.h"

namespace Game::Enemy {
class BaseNPC;
}
namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {


class SmartHumanoidWeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    std::vector<engine::Ref<Weapon>> Weapons;
    engine::Ref<Character::HitEntity> controllerOwner;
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
    bool ActivateWeaponByType(WeaponArchetype archetype);
    bool CheckCurrentWeaponAmmoExist() const;
    Character::AttackState UpdateAttackState(bool attack);
    void HideWeapon();
    void ShowWeapon();
    void ChangeWeapon(Weapon* w);

private:
    void InitWeapon(Weapon* w);
    void DeInitWeapon();
};

}  // namespace Game::Weapons
