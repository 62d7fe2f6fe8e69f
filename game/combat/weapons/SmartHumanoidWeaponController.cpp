#include "game/combat/weapons/SmartHumanoidWeaponController.h"

#include "engine/core/objects/GameObject.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"

namespace Game::Weapons {

void SmartHumanoidWeaponController::Init(Enemy::BaseNPC* npc) {
    controllerOwner = engine::Ref<Character::HitEntity>(npc ? npc->StatusNpc.get() : nullptr);
    Weapons.clear();
    for (Weapon* w : gameObject().GetComponentsInChildren<Weapon>(true)) {
        if (&w->gameObject() == &gameObject()) continue;  // weapons sit on children
        Weapons.emplace_back(w);
        w->gameObject().SetActive(false);
    }
    weaponHidden = false;
    if (Weapons.size() == 1) {
        ChangeWeapon(Weapons.front().get());
    } else if (!ActivateWeaponByType(WeaponArchetype::Ranged)) {
        ActivateWeaponByType(WeaponArchetype::Melee);
    }
}

void SmartHumanoidWeaponController::DeInit() {
    controllerOwner.reset();
    DeInitWeapon();
    Weapons.clear();
    attackTargetParameters = {};
    attackState.ResetToIdle();
    weaponHidden = false;
}

WeaponArchetype SmartHumanoidWeaponController::CurrentArchetype() const {
    const Weapon* w = currentWeapon.get();
    return w ? w->Archetype : WeaponArchetype::Melee;
}

void SmartHumanoidWeaponController::Attack(Character::HitEntity* entity) {
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    attackTargetParameters.Victim = engine::Ref<Character::HitEntity>(entity);
}

bool SmartHumanoidWeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (const Weapon* w = currentWeapon.get(); w && w->Archetype == archetype) return true;
    if (Weapons.size() <= 1) return false;
    for (const engine::Ref<Weapon>& ref : Weapons) {
        Weapon* w = ref.get();
        if (!w || w->Archetype != archetype) continue;
        if (auto* gun = dynamic_cast<RangedWeapon*>(w); gun && gun->AmmoCount() <= 0) continue;
        ChangeWeapon(w);
        return true;
    }
    return false;
}

bool SmartHumanoidWeaponController::CheckCurrentWeaponAmmoExist() const {
    const auto* gun = dynamic_cast<const RangedWeapon*>(currentWeapon.get());
    return !gun || gun->AmmoCount() > 0;
}

Character::AttackState SmartHumanoidWeaponController::UpdateAttackState(bool attack) {
    attackState.ResetToIdle();
    Weapon* w = currentWeapon.get();
    auto* gun = dynamic_cast<RangedWeapon*>(w);
    if (gun) attackState.RangedWeaponType = Character::RangedWeaponType(int(gun->RangedType));
    if (!attack || !w) return attackState;
    if (gun) {
        attackState.Aim = true;
        attackState.RangedAttackState = gun->IsOnCooldown() || gun->AmmoCount() <= 0
                                            ? Character::RangedAttackState::Idle
                                            : Character::RangedAttackState::Shoot;
        attackState.CanAttack = attackState.RangedAttackState == Character::RangedAttackState::Shoot;
    } else if (auto* melee = dynamic_cast<MeleeWeapon*>(w)) {
        attackState.MeleeWeaponType = Character::MeleeWeaponType(int(melee->MeleeType));
        attackState.Aim = false;
        if (melee->IsOnCooldown()) {
            attackState.MeleeAttackState = Character::MeleeAttackState::Idle;
        } else {
            attackState.MeleeAttackState = Character::MeleeAttackState::PunchRight1;
            attackState.CanAttack = true;
        }
    }
    return attackState;
}

void SmartHumanoidWeaponController::HideWeapon() {
    weaponHidden = true;
    if (Weapon* w = currentWeapon.get()) w->gameObject().SetActive(false);
}

void SmartHumanoidWeaponController::ShowWeapon() {
    weaponHidden = false;
    if (Weapon* w = currentWeapon.get()) w->gameObject().SetActive(true);
}

void SmartHumanoidWeaponController::ChangeWeapon(Weapon* w) {
    if (w == currentWeapon.get()) return;
    DeInitWeapon();
    InitWeapon(w);
}

void SmartHumanoidWeaponController::InitWeapon(Weapon* w) {
    currentWeapon = engine::Ref<Weapon>(w);
    if (!w) return;
    w->gameObject().SetActive(!weaponHidden);
    w->Init();
}

void SmartHumanoidWeaponController::DeInitWeapon() {
    Weapon* w = currentWeapon.get();
    if (!w) return;
    w->DeInit();
    w->gameObject().SetActive(false);
    currentWeapon.reset();
}

}  // namespace Game::Weapons
