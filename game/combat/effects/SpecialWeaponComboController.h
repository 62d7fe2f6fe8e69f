// A special weapon's combo rewards: it listens to the weapon combo (or, when
// not WeaponDependent, to the overall combo) and, on each counted kill, writes
// the combo meter's text and starts the effects of every trigger whose
// threshold the multiplier has reached, in order (lower triggers restart their
// effects as the combo grows). A finisher first stops every effect of this
// controller and blocks it for the finisher's duration; when the block ends,
// the weapon combo restarts from zero and the meter goes off. The player's
// death and every get-in or get-out of a vehicle stop all effects.
//
// A WeaponDependent controller with no weapon (none linked, none on its own
// object) stays blocked. Subscriptions are owned by the controller and end
// with it.
//
// CombosPlaceholder moves its own object under the scene's combo manager.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "game/combat/ComboManager.h"

namespace Game::Weapons {
class Weapon;
}

namespace Game::Combat {

class SpecialWeaponComboController : public engine::Behaviour {
public:
    struct ComboEffectTrigger {
        int ComboTriggerMultiplier = 0;
        std::vector<engine::Ref<ComboManager::BaseComboEffect>> ComboEffects;
    };

    bool DebugLog = false;
    bool WeaponDependent = true;
    engine::Ref<Weapons::Weapon> LinkedWeapon;
    std::vector<ComboEffectTrigger> comboEffectTriggers;
    bool comboAllowed = true;
    float stopCDTime = 0.f;  // game time the block ends; 0 none

    void OnCombo(const ComboInfo& comboInfo);
    void OnPlayerDie(float deathTime);
    void OnPlayerEnterVehicle(bool isIn);
    void StopAllEffects();
    void AutoAllowCombo();
    void DisallowCombo(float cooldown);

protected:
    void Start() override;
    void Update() override { AutoAllowCombo(); }

private:
    void MeterOff();
};

class CombosPlaceholder : public engine::Behaviour {
protected:
    void Start() override;
};

}  // namespace Game::Combat
