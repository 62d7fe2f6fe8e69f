// The controller an NPC switches to when it is attacked or alarmed. So far
// what the seated drivers call, recorded: its targets, the return to its
// quiet logic, the get-out-of-seat animation and the weapon in hand. The
// fighting comes with the NPC work.
#pragma once

#include <vector>

#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/BaseControllerNPC.h"
#include "game/vehicles/car/VehicleType.h"

namespace Game::Enemy {

// The smart controller's animation side (recorded).
struct SmartHumanoidAnimationController {
    int startInCarCalls = 0;
    Vehicle::VehicleType lastVehicleType = Vehicle::VehicleType::None;
    bool lastForce = false, lastDead = false;
    int smashCalls = 0;
    engine::Ref<Character::HitEntity> lastSmashOwner;
    engine::Ref<engine::GameObject> lastSmashIgnored;
    // The melee blow of the smash animation event.
    void Smash(Character::HitEntity* owner, engine::GameObject* ignored) {
        ++smashCalls;
        lastSmashOwner = engine::Ref<Character::HitEntity>(owner);
        lastSmashIgnored = engine::Ref<engine::GameObject>(ignored);
    }
    // Plays the get-out from a vehicle seat.
    void StartInCar(Vehicle::VehicleType vehicleType, bool force, bool dead) {
        ++startInCarCalls;
        lastVehicleType = vehicleType;
        lastForce = force;
        lastDead = dead;
    }
};

// The smart controller's weapon hand (recorded).
struct SmartHumanoidWeaponController {
    bool weaponHidden = false;
    void HideWeapon() { weaponHidden = true; }
    void ShowWeapon() { weaponHidden = false; }
};

class SmartHumanoidController : public BaseControllerNPC {
public:
    SmartHumanoidAnimationController AnimationController;
    SmartHumanoidWeaponController WeaponController;
    std::vector<engine::Ref<Character::HitEntity>> targets;          // AddTarget, in order
    std::vector<engine::Ref<Character::HitEntity>> personalTargets;  // AddPersonalTarget, in order
    int initBackToDummyLogicCalls = 0;

    // The NPC starts attacking `target`.
    void AddTarget(Character::HitEntity* target, bool /*toSecondary*/ = false) { targets.emplace_back(target); }
    void AddPersonalTarget(Character::HitEntity* target) { personalTargets.emplace_back(target); }
    // Lets the NPC return to its quiet controller later.
    void InitBackToDummyLogic() { ++initBackToDummyLogicCalls; }

    void DeInit() override {
        BaseControllerNPC::DeInit();
        targets.clear();
        personalTargets.clear();
        AnimationController = {};
        WeaponController = {};
    }
};

}  // namespace Game::Enemy
