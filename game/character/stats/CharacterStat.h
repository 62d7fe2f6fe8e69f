// A value with a maximum, a current amount and a regeneration rate: the
// health of every damageable entity and the hero's stamina.
//
// Regeneration is worked out every fixed step from the current rate and the
// current step length, so an upgrade reaches it at once and a slow-motion
// step of 0.001 s regenerates a thousandth of a second's worth.
// SetAmount (the stamina costs) counts from the maximum in mission mode
// (game mode 2), so there the stamina stays near full.
#pragma once

#include <memory>
#include <string>

#include "engine/core/objects/Object.h"
#include "game/character/stats/CharacterStatDisplay.h"
#include "game/foundation/SlowUpdateProc.h"

namespace Game::Character {

class CharacterStat {
public:
    static constexpr float SlowUpdatePeriod = 1.f;  // s, display redraw while regenerating
    static constexpr int kMissionGameMode = 2;

    CharacterStat() = default;
    CharacterStat(std::string name, float max, float regenPerSecond)
        : Name(std::move(name)), Max(max), Current(max), RegenPerSecond(regenPerSecond) {}
    // A copy shares no regeneration countdown with the original.
    CharacterStat(const CharacterStat& o);
    CharacterStat& operator=(const CharacterStat& o);

    std::string Name;
    float Max = 100.f;
    float Current = 0.f;
    float RegenPerSecond = 0.f;
    float RegenModifier = 1.f;  // multiplies the rate (buffs)
    engine::Ref<CharacterStatDisplay> StatDisplay;
    engine::Ref<CharacterStatDisplay> ExtraStatDisplay;

    // Setup(Max, Max).
    void Setup();
    // A `max` above 0 that differs replaces Max (0 or less keeps it);
    // Current = min(current, Max); the displays are redrawn.
    void Setup(float current, float max);
    // Current += amount, clamped into 0..Max; the displays hear OnChanged.
    void Change(float amount);
    // Current = base + amount clamped into 0..Max, the base being Max in
    // mission mode, else Current.
    void SetAmount(float amount);
    // One fixed step of regeneration; the owner calls it.
    void DoFixedUpdate();

private:
    void Redraw(bool withMax);
    std::unique_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc;
};

}  // namespace Game::Character
