// The state behaviour on a melee swing state ("MeleeHitAssistant"): on the
// first update after entering the state it reports the swing, the
// animator's int "Melee" read on entry, to the WeaponController on the
// animator's object, which hands it to the melee weapon in hand. No
// controller there: the state plays and nothing swings.
#pragma once

#include <cstdint>

#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/core/objects/Object.h"

namespace Game::Weapons {

class WeaponController;

class MeleeHitAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kName = "MeleeHitAssistant";

    engine::Ref<WeaponController> weaponController;
    int32_t previousInteger = 0;  // 1 once the swing is reported
    int32_t meleeAttackState = 0;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;

    // Registers the behaviour by its name (once).
    static void Register();
};

}  // namespace Game::Weapons
