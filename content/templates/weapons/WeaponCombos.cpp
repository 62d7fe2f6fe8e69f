/*
 * Attaches combo rewards to a finished weapon component. The controller and the three effects go
 * on the weapon's own object, and the controller refers to both the weapon and the effects. The
 * bursts have duration 0; the finisher has a time.
 */
#include "content/templates/weapons/WeaponCombos.h"

#include "engine/core/objects/GameObject.h"
#include "game/combat/effects/ComboEffects.h"
#include "game/combat/effects/SpecialWeaponComboController.h"
#include "game/combat/weapons/Weapon.h"

namespace content {

using engine::Ref;

void AddWeaponCombos(Game::Weapons::Weapon& weapon) {
    engine::GameObject& go = weapon.gameObject();
    auto* controller = go.AddComponent<Game::Combat::SpecialWeaponComboController>();
    controller->LinkedWeapon = Ref<Game::Weapons::Weapon>(&weapon);
    auto* experience = go.AddComponent<Game::Combat::ExperienceBurstCombo>();
    experience->EffectDuration = 0.f;
    auto* health = go.AddComponent<Game::Combat::HPRegenCombo>();
    health->EffectDuration = 0.f;
    auto* finisher = go.AddComponent<Game::Combat::EnrageCombo>();
    finisher->IsFinisher = true;
    finisher->EffectDuration = kComboFinisherTime;
    using Trigger = Game::Combat::SpecialWeaponComboController::ComboEffectTrigger;
    // Pairs a combo count with its effects. The effects must exist by now, since the list takes
    // references to them, and the assignment replaces whatever list was there.
    controller->comboEffectTriggers = {
        Trigger{2, {Ref<Game::Combat::ComboManager::BaseComboEffect>(experience)}},
        Trigger{3, {Ref<Game::Combat::ComboManager::BaseComboEffect>(health)}},
        Trigger{kComboFinisherAt, {Ref<Game::Combat::ComboManager::BaseComboEffect>(finisher)}},
    };
}

}  // namespace content
