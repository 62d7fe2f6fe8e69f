// The state behaviours on the NPC animator's shooting and melee states
// ("NPCShootingAssistant", "NPCMeleeHitAssistant"). Each finds the weapon
// controller the first time it needs one: the BaseNPC on the animator's
// object, its current controller when that is a SmartHumanoidController,
// and that controller's weapon controller; the reference is cleared again
// when the controller's pooled object goes back to its pool.
//
// - Shooting: on entry "ShootSpeed" = 1 / the weapon's AttackDelay; the
//   first update fires (InvokedAttack), and again once the normalised time
//   passes 0.9, so a looping state fires once per loop. Without a
//   controller or a weapon in hand nothing fires and "ShootSpeed" keeps its
//   value.
// - Melee: on entry the int "Melee" is read; the first update swings it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/core/objects/Object.h"

namespace Game::Weapons {
class SmartHumanoidWeaponController;
}

namespace Game::Enemy {

// The shared lookup of both assistants.
class NPCWeaponControllerLink {
public:
    Weapons::SmartHumanoidWeaponController* Get(engine::Animator& animator);

private:
    std::shared_ptr<engine::Ref<Weapons::SmartHumanoidWeaponController>> slot_ =
        std::make_shared<engine::Ref<Weapons::SmartHumanoidWeaponController>>();
};

class NPCShootingAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kName = "NPCShootingAssistant";
    NPCWeaponControllerLink weaponController;
    bool shooted = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
};

class NPCMeleeHitAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kName = "NPCMeleeHitAssistant";
    NPCWeaponControllerLink weaponController;
    int32_t meleeAttackState = 0;
    bool hitted = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
};

// Registers both behaviours by name (once).
void RegisterNPCWeaponAssistants();

}  // namespace Game::Enemy
