// The state behaviour on the hero's shooting states ("ShootingAssistant"):
// on entry it sets the animator's float "ShootSpeed" to 1 / the gun's
// AttackDelay, so one loop of the state lasts one attack delay, and asks
// the WeaponController on the animator's object to fire on the first update
// and, from 0.9 of the first pass on, on every update; the gun's own
// cool-down decides which requests fire.
//
// Without a controller on the object or a weapon in its hand the state
// plays, nothing fires and "ShootSpeed" keeps its value.
#pragma once

#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/core/objects/Object.h"

namespace Game::Weapons {

class WeaponController;

class ShootingAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kName = "ShootingAssistant";
    static constexpr const char* kSpeedParameter = "ShootSpeed";

    engine::Ref<WeaponController> weaponController;
    bool shooted = false;  // the current loop has asked

    void WeaponControllerInitialize(engine::Animator& animator);
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;

    static void Register();
};

}  // namespace Game::Weapons
