/*
 * Turns the player's kills into an overall combo and a same-weapon combo, both bound to one time
 * window. The kill event of EntityManager leads to ComboCount, which extends or restarts the
 * counts, stores the kill's time and weapon, and then tells the listeners. Update ends combos
 * whose window has passed and moves the slider, while the player's death empties them at once. The
 * resets and the meter share previousKillTime, but only the meter's shut-off sets it back to 0.
 */
#include "game/combat/ComboManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Combat {

using Items::WeaponNameList;

void ComboManager::BaseComboEffect::StartEffect(const ComboInfo& comboInfo) {
    // Set before the base start, so that the buff already has its stacks when it begins.
    if (MultAsStackCount) currStacks = comboInfo.ComboMultiplier;
    BaseBuff::StartEffect();
}

void ComboManager::BaseComboEffect::StopEffect(const ComboInfo&) { BaseBuff::StopEffect(); }

void ComboManager::Start() {
    EntityManager::Instance().PlayerKillEvent.Listen(this, [this](Character::HitEntity* e) { ComboCount(e); });
    if (auto* dieManager = Character::PlayerDieManager::Instance())
        dieManager->PlayerDiedEvent.Listen(this, [this](float t) { OnPlayerDie(t); });
    if (auto* manager = Character::PlayerManager::TryInstance()) player = manager->Player;
    if (player) weaponController = engine::Ref<Weapons::WeaponController>(player->GetComponent<Weapons::WeaponController>());
    // Afterwards both fields agree. With a working value of 5 and a maximum of 3, the flag on
    // makes both 5 and the flag off makes both 3.
    if (AutoСalculateMaxTime && maxTimeBetweenKills > 0.f)
        MaxTimeBetweenKills = maxTimeBetweenKills;
    else
        maxTimeBetweenKills = MaxTimeBetweenKills;
    if (MeterSet()) ShowMeter(false);
}

void ComboManager::Update() {
    // Past the window both combos are empty: with nothing counted there is nothing to reset.
    const bool counted = weaponComboInfo.ComboMultiplier != 0 || overallComboInfo.ComboMultiplier != 0 ||
                         previousWeapon != WeaponNameList::None;
    if (counted && engine::Time::time() - previousKillTime > Window()) ResetAllCombos();
    ManageMeter();
}

WeaponNameList ComboManager::KillWeapon(const Character::HitEntity& enemy) const {
    // -1 means no ability made the kill. Other values are cast to the weapon list, so ability
    // kills form same-weapon runs just as weapon kills do.
    if (enemy.KilledByAbillity != -1) return WeaponNameList(enemy.KilledByAbillity);
    if (Weapons::WeaponController* wc = weaponController.get())
        if (Weapons::Weapon* weapon = wc->CurrentWeapon()) return weapon->WeaponNameInList;
    return WeaponNameList::None;
}

void ComboManager::ComboCount(Character::HitEntity* enemy) {
    if (!enemy || dynamic_cast<Vehicle::VehicleStatus*>(enemy)) return;
    const float now = engine::Time::time();
    if (now - previousKillTime > Window()) ResetAllCombos();
    const WeaponNameList w = KillWeapon(*enemy);
    overallComboInfo.ComboMultiplier += 1;
    overallComboInfo.WeaponNameInList = w;
    overallComboInfo.LastVictim = engine::Ref<Character::HitEntity>(enemy);
    // Kills with weapons A, A, B give weapon counts 1, 2, 1 and overall counts 1, 2, 3. After a
    // full reset a kill without a weapon matches the stored None, but 0 + 1 still gives 1.
    weaponComboInfo.ComboMultiplier = previousWeapon == w ? weaponComboInfo.ComboMultiplier + 1 : 1;
    weaponComboInfo.WeaponNameInList = w;
    weaponComboInfo.LastVictim = engine::Ref<Character::HitEntity>(enemy);
    // Stored before the events, so a listener that asks for TimeLeft gets the full window of this
    // kill.
    previousKillTime = now;
    previousWeapon = w;
    if (DebugLog)
        engine::Log::Info("ComboManager: overall x{}, weapon x{}", overallComboInfo.ComboMultiplier,
                          weaponComboInfo.ComboMultiplier);
    // Listeners get the manager's own record, not a snapshot: if one of them resets all combos
    // here, the weapon event below carries a multiplier of 0.
    OverallComboEvent.Invoke(overallComboInfo);
    auto* interactions = Character::PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->inVehicle) WeaponComboEvent.Invoke(weaponComboInfo);
}

void ComboManager::OnPlayerDie(float) { ResetAllCombos(); }

void ComboManager::ResetAllCombos() {
    UpdateComboMeter(0, "", true);
    previousWeapon = WeaponNameList::None;
    // LastVictim is kept, so after a reset it still refers to the last counted kill.
    for (ComboInfo* info : {&weaponComboInfo, &overallComboInfo}) {
        info->WeaponNameInList = WeaponNameList::None;
        info->ComboMultiplier = 0;
    }
    overallComboMultiplier = 0;
}

void ComboManager::ResetWeaponCombo() {
    UpdateComboMeter(0, "", true);
    previousWeapon = WeaponNameList::None;
    weaponComboInfo.WeaponNameInList = WeaponNameList::None;
    weaponComboInfo.ComboMultiplier = 0;
}

void ComboManager::ResetOverallCombo() {
    UpdateComboMeter(0, "", true);
    // Forgetting the weapon also affects the other combo: the next kill with a named weapon sets
    // the weapon count to 1.
    previousWeapon = WeaponNameList::None;
    overallComboInfo.WeaponNameInList = WeaponNameList::None;
    overallComboInfo.ComboMultiplier = 0;
    overallComboMultiplier = 0;
}

float ComboManager::TimeLeft() const { return std::max(previousKillTime + Window() - engine::Time::time(), 0.f); }

float ComboManager::KillingDellay() const { return engine::Time::time() - previousKillTime; }

void ComboManager::ManageMeter() {
    const float left = TimeLeft();
    // Zeroing the time makes this run once per window; otherwise each frame would hide the meter
    // and restart its text cooldown.
    if (left <= kMeterOffEpsilon && previousKillTime != 0.f) {
        UpdateComboMeter(0, "", true);
        previousKillTime = 0.f;
    }
    engine::Slider* slider = ComboMeterSlider.get();
    if (slider && slider->gameObject().activeInHierarchy()) {
        const float w = Window();
        // A kill at 10 s with a 3 s window gives 2 / 3, about 0.67, at 11 s. The test avoids
        // dividing by a window of 0.
        slider->SetValue(w > 0.f ? left / w : 0.f);
    }
}

void ComboManager::ShowMeter(bool show) {
    // The three references are used unchecked, so callers must test MeterSet first.
    ComboPanel->gameObject().SetActive(show);
    ComboMeterText->gameObject().SetActive(show);
    ComboMeterSlider->gameObject().SetActive(show);
}

void ComboManager::UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff) {
    if (!MeterSet()) return;
    const float now = engine::Time::time();
    if (turnOff) {
        ShowMeter(false);
        ComboMeterText->text.clear();
        // Hiding ignores the cooldown but restarts it, so with a positive cooldown a text sent in
        // the same frame is dropped.
        previousComboMeterUpdateTime = now;
        return;
    }
    if (now - previousComboMeterUpdateTime < ComboMeterUpdateCooldown) return;
    ShowMeter(true);
    ComboMeterText->text = "X" + std::to_string(comboMult) + " COMBO with " + weaponName;
    previousComboMeterUpdateTime = now;
}

}  // namespace Game::Combat
