/*
 * Turns combo events into meter text and running effects, with one flag deciding whether a combo
 * counts. Start subscribes the handlers, so no event arrives before it has run. comboAllowed and
 * stopCDTime together carry a timed block: a finisher in OnCombo or a call to DisallowCombo sets
 * both, and AutoAllowCombo, run from Update, clears them once game time reaches the end.
 */
#include "game/combat/effects/SpecialWeaponComboController.h"

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/combat/weapons/Weapon.h"

namespace Game::Combat {

void SpecialWeaponComboController::Start() {
    if (ComboManager* manager = ComboManager::Instance()) {
        // WeaponDependent picks the event once, here; changing it later alters the weapon check in
        // OnCombo but not the event listened to.
        auto& event = WeaponDependent ? manager->WeaponComboEvent : manager->OverallComboEvent;
        event.Listen(this, [this](const ComboInfo& info) { OnCombo(info); });
    }
    if (WeaponDependent) {
        if (!LinkedWeapon) LinkedWeapon = engine::Ref<Weapons::Weapon>(GetComponent<Weapons::Weapon>());
        if (!LinkedWeapon) {
            engine::Log::Warning("SpecialWeaponComboController '{}': no weapon linked; its combos stay off",
                                 engine::ForLog(gameObject().name));
            // stopCDTime is left alone, and while it is 0 AutoAllowCombo does not lift this block.
            comboAllowed = false;
        }
    }
    if (auto* dieManager = Character::PlayerDieManager::Instance())
        dieManager->PlayerDiedEvent.Listen(this, [this](float t) { OnPlayerDie(t); });
    if (Character::Player* player = Character::PlayerInteractionsManager::Player())
        player->PlayerGetInOutVehicleEvent.Listen(this, [this](bool isIn) { OnPlayerEnterVehicle(isIn); });
}

void SpecialWeaponComboController::MeterOff() {
    if (ComboManager* manager = ComboManager::Instance()) manager->UpdateComboMeter(0, "", true);
}

void SpecialWeaponComboController::AutoAllowCombo() {
    // 0 means no timed block. A 5 s block begun at 40 s ends at 45 s; the first update from then
    // on runs the steps below once, because the time is zeroed.
    if (stopCDTime == 0.f || engine::Time::time() < stopCDTime) return;
    stopCDTime = 0.f;
    comboAllowed = true;
    if (ComboManager* manager = ComboManager::Instance()) {
        manager->ResetWeaponCombo();
        manager->UpdateComboMeter(0, "", true);
    }
}

void SpecialWeaponComboController::DisallowCombo(float cooldown) {
    // A new call replaces the end of a running block, even with an earlier one. Effects already
    // running go on.
    stopCDTime = engine::Time::time() + cooldown;
    comboAllowed = false;
}

void SpecialWeaponComboController::OnCombo(const ComboInfo& comboInfo) {
    if (!comboAllowed) {
        MeterOff();
        return;
    }
    ComboManager* manager = ComboManager::Instance();
    std::string weaponName = Items::ToString(comboInfo.WeaponNameInList);
    if (WeaponDependent) {
        Weapons::Weapon* weapon = LinkedWeapon.get();
        // A combo made with another weapon clears the meter, and so does a linked weapon that is
        // gone.
        if (!weapon || comboInfo.WeaponNameInList != weapon->WeaponNameInList) {
            MeterOff();
            return;
        }
        if (!weapon->Name.empty()) weaponName = weapon->Name;
    }
    if (manager) manager->UpdateComboMeter(comboInfo.ComboMultiplier, weaponName, false);
    for (ComboEffectTrigger& trigger : comboEffectTriggers) {
        // Thresholds are minimums: at multiplier 5, triggers set to 2 and 5 start their effects
        // and one set to 6 is skipped.
        if (trigger.ComboTriggerMultiplier > comboInfo.ComboMultiplier) continue;
        for (auto& ref : trigger.ComboEffects) {
            ComboManager::BaseComboEffect* effect = ref.get();
            if (!effect) continue;
            if (effect->IsFinisher) {
                // Has to come before StartEffect: the finisher sits in the same lists, so stopping
                // afterwards would end it as well.
                StopAllEffects();
                stopCDTime = engine::Time::time() + effect->EffectDuration;
                comboAllowed = false;
            }
            effect->StartEffect(comboInfo);
        }
    }
}

void SpecialWeaponComboController::OnPlayerDie(float) { StopAllEffects(); }

void SpecialWeaponComboController::OnPlayerEnterVehicle(bool) { StopAllEffects(); }

// Leaves comboAllowed and stopCDTime as they are, so a death or a vehicle does not shorten a
// finisher's block.
void SpecialWeaponComboController::StopAllEffects() {
    for (ComboEffectTrigger& trigger : comboEffectTriggers)
        for (auto& ref : trigger.ComboEffects)
            if (ComboManager::BaseComboEffect* effect = ref.get()) effect->StopEffect();
}

void CombosPlaceholder::Start() {
    if (ComboManager* manager = ComboManager::Instance()) transform().SetParent(&manager->transform());
}

}  // namespace Game::Combat
