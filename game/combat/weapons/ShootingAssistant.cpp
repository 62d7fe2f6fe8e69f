/*
 * Turns an animator state into fire requests. Entry finds the controller on the animated object if
 * none is cached and clears the flag; the updates then raise and lower that flag around a call to
 * AttackWithWeapon.
 */
#include "game/combat/weapons/ShootingAssistant.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponController.h"

namespace Game::Weapons {

void ShootingAssistant::WeaponControllerInitialize(engine::Animator& animator) {
    weaponController = engine::Ref<WeaponController>(animator.gameObject().GetComponent<WeaponController>());
}

void ShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!weaponController) WeaponControllerInitialize(animator);
    shooted = false;
    const WeaponController* c = weaponController.get();
    const Weapon* w = c ? c->CurrentWeapon() : nullptr;
    // A delay of 0.25 s gives a speed of 4; the test keeps a zero delay out of the division.
    if (w && w->AttackDelay > 0.f) animator.SetFloat(kSpeedParameter, 1.f / w->AttackDelay);
}

void ShootingAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info, int) {
    if (!shooted) {
        if (WeaponController* c = weaponController.get(); c && c->CurrentWeapon()) c->AttackWithWeapon();
        shooted = true;
    }
    // Lowered after the request above, so a new request waits for the next update.
    if (info.normalizedTime > 0.9f) shooted = false;
}

void ShootingAssistant::Register() {
    if (!engine::StateMachineBehaviours::Has(kName)) engine::StateMachineBehaviours::Register<ShootingAssistant>(kName);
}

}  // namespace Game::Weapons
