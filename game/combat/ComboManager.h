// The scene's kill combos: the overall combo counts every kill the player
// makes within the window of the previous one, the weapon combo only the run
// of kills with the same weapon. Each counted kill is told to the listeners of
// both combos (the weapon combo only while the player is on foot), and the
// HUD's combo meter (panel, text, slider) shows the time left of the window.
// The text itself is written by whoever listens (a special weapon's combo
// controller calls UpdateComboMeter).
//
// Rules the scene data can rely on:
// - The window W is the working value `maxTimeBetweenKills` while it is above
//   0; at 0 or less it is `MaxTimeBetweenKills` (3 s unless the scene sets
//   it), whether or not AutoСalculateMaxTime is set. With AutoСalculateMaxTime
//   and a positive working value, the start copies the working value into
//   MaxTimeBetweenKills.
// - A kill arriving after the window ran out (also in the very frame it ran
//   out, before the per-frame reset) first empties both combos and then
//   counts as 1: an expired combo never grows.
// - The weapon of a kill is the victim's KilledByAbillity, else the player's
//   current weapon, else None (-1). Vehicles are not counted.
// - Subscriptions to the kill registry and to the player's death are owned by
//   the manager: they end when it is destroyed (a reloaded scene's events
//   never reach a destroyed manager).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/combat/effects/BaseBuff.h"
#include "game/ui/shop/WeaponNameList.h"

namespace Game::Character {
class HitEntity;
class Player;
}  // namespace Game::Character
namespace Game::Weapons {
class WeaponController;
}

namespace Game::Combat {

// One combo as shared with its listeners.
struct ComboInfo {
    Items::WeaponNameList WeaponNameInList = Items::WeaponNameList::None;
    int ComboMultiplier = 0;
    engine::Ref<Character::HitEntity> LastVictim;
};
using ComboDelegate = std::function<void(const ComboInfo&)>;

class ComboManager : public engine::Behaviour {
public:
    // A buff a combo starts: with MultAsStackCount its stacks are the combo
    // multiplier; a finisher ends its controller's other effects first.
    class BaseComboEffect : public BaseBuff {
    public:
        bool MultAsStackCount = false;
        bool IsFinisher = false;

        using BaseBuff::StartEffect;
        using BaseBuff::StopEffect;
        virtual void StartEffect(const ComboInfo& comboInfo);
        virtual void StopEffect(const ComboInfo& comboInfo);
    };

    static constexpr float kMeterOffEpsilon = 0.001f;  // s left counted as none

    bool DebugLog = false;
    float MaxTimeBetweenKills = 3.f;  // s
    bool AutoСalculateMaxTime = true;
    float AutoCalculateMult = 1.f;  // not read
    engine::Ref<engine::Transform> ComboPanel;
    engine::Ref<engine::Text> ComboMeterText;
    engine::Ref<engine::Slider> ComboMeterSlider;
    float ComboMeterUpdateCooldown = 0.01f;  // s between two meter texts
    engine::Event<const ComboInfo&> OverallComboEvent;
    engine::Event<const ComboInfo&> WeaponComboEvent;
    engine::Ref<Character::Player> player;
    engine::Ref<Weapons::WeaponController> weaponController;
    Items::WeaponNameList previousWeapon = Items::WeaponNameList::None;
    Items::WeaponNameList neededWeapon = Items::WeaponNameList::None;  // not read
    float maxTimeBetweenKills = 0.f;  // the working window; see the header
    float previousKillTime = 0.f;     // game time; 0 none
    float previousComboMeterUpdateTime = 0.f;
    int overallComboMultiplier = 0;  // cleared on reset, not read

    // The scene's manager (looked up in the scene when not yet set), or null.
    static ComboManager* Instance() { return engine::Instance<ComboManager>::Find(); }

    const ComboInfo& WeaponComboInfo() const { return weaponComboInfo; }
    const ComboInfo& OverallComboInfo() const { return overallComboInfo; }

    // The window in seconds (see the header).
    float Window() const { return maxTimeBetweenKills > 0.f ? maxTimeBetweenKills : MaxTimeBetweenKills; }

    void ComboCount(Character::HitEntity* enemy);
    void OnPlayerDie(float deathTime);
    void ResetAllCombos();
    void ResetWeaponCombo();
    void ResetOverallCombo();
    void UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff);
    // Seconds left of the window (0 once it ran out).
    float TimeLeft() const;
    // Seconds since the last counted kill.
    float KillingDellay() const;

protected:
    void Awake() override { engine::Instance<ComboManager>::Set(this); }
    void OnDestroy() override { engine::Instance<ComboManager>::Clear(this); }
    void Start() override;
    void Update() override;

private:
    bool MeterSet() const { return ComboPanel && ComboMeterText && ComboMeterSlider; }
    void ShowMeter(bool show);
    void ManageMeter();
    Items::WeaponNameList KillWeapon(const Character::HitEntity& enemy) const;

    ComboInfo weaponComboInfo;
    ComboInfo overallComboInfo;
};

}  // namespace Game::Combat
