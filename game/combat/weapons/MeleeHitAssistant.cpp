/*
 * Passes a swing from the animator to the weapon controller. Entering the state reads the attack
 * number and rearms previousInteger; the first update forwards the number, and later ones return
 * early.
 */
#include "game/combat/weapons/MeleeHitAssistant.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "game/combat/weapons/WeaponController.h"

namespace Game::Weapons {

void MeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    previousInteger = 0;
    meleeAttackState = animator.GetInteger("Melee");
    if (!weaponController) weaponController = engine::Ref<WeaponController>(animator.gameObject().GetComponent<WeaponController>());
}

void MeleeHitAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    if (previousInteger != 0) return;
    // Set before the controller is looked at, so a missing controller is not tried again until the
    // state is re-entered.
    previousInteger = 1;
    if (WeaponController* c = weaponController.get()) c->MeleeWeaponAttack(meleeAttackState);
}

void MeleeHitAssistant::Register() {
    if (!engine::StateMachineBehaviours::Has(kName)) engine::StateMachineBehaviours::Register<MeleeHitAssistant>(kName);
}

}  // namespace Game::Weapons
