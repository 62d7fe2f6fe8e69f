/*
 * Keeps a bounded amount and pushes it to up to two optional displays. Setup, Change and SetAmount
 * redraw at once, while regeneration in DoFixedUpdate changes Current every step and leaves the
 * redraw to a slow timer created on first need.
 */
#include "game/character/stats/CharacterStat.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/foundation/profile/Preferences.h"

namespace Game::Character {

CharacterStat::CharacterStat(const CharacterStat& o)
    : Name(o.Name), Max(o.Max), Current(o.Current), RegenPerSecond(o.RegenPerSecond), RegenModifier(o.RegenModifier),
      StatDisplay(o.StatDisplay), ExtraStatDisplay(o.ExtraStatDisplay) {}

CharacterStat& CharacterStat::operator=(const CharacterStat& o) {
    if (this != &o) {
        Name = o.Name;
        Max = o.Max;
        Current = o.Current;
        RegenPerSecond = o.RegenPerSecond;
        RegenModifier = o.RegenModifier;
        StatDisplay = o.StatDisplay;
        ExtraStatDisplay = o.ExtraStatDisplay;
        // The timer's callback captures this, so it is never copied; dropping it makes the next
        // regenerating step start a fresh countdown.
        slowUpdateProc.reset();
    }
    return *this;
}

void CharacterStat::Setup() { Setup(Max, Max); }

void CharacterStat::Setup(float current, float max) {
    if (max > 0.f && max != Max) Max = max;
    Current = std::min(current, Max);
    Redraw(true);
}

void CharacterStat::Change(float amount) {
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds.
    Current = std::clamp(Current + amount, 0.f, std::max(0.f, Max));
    for (CharacterStatDisplay* d : {StatDisplay.get(), ExtraStatDisplay.get()}) {
        if (!d) continue;
        d->SetCurrent(Current);
        // Passes the requested amount, not the applied one: +20 at 90 of 100 stores 100 but
        // reports 20.
        d->OnChanged(amount);
    }
}

void CharacterStat::SetAmount(float amount) {
    const bool mission = Preferences::Instance().GameMode() == kMissionGameMode;
    // In mission mode costs don't add up: -10 with Max 100 gives 90 however often it is called.
    const float base = mission ? Max : Current;
    Current = std::clamp(base + amount, 0.f, std::max(0.f, Max));
    for (CharacterStatDisplay* d : {StatDisplay.get(), ExtraStatDisplay.get()}) {
        if (d) d->SetCurrent(Current);
    }
}

void CharacterStat::DoFixedUpdate() {
    const float perStep = RegenPerSecond * RegenModifier * engine::Time::fixedDeltaTime();
    if (perStep == 0.f) return;
    if (Current >= Max) {
        Current = Max;
        return;
    }
    Current = std::clamp(Current + perStep, 0.f, Max);
    if (!slowUpdateProc) {
        slowUpdateProc = std::make_unique<GlobalComponent::SlowUpdateProc>([this] { Redraw(false); }, SlowUpdatePeriod);
    }
    slowUpdateProc->ProceedOnFixedUpdate();
}

void CharacterStat::Redraw(bool withMax) {
    for (CharacterStatDisplay* d : {StatDisplay.get(), ExtraStatDisplay.get()}) {
        if (!d) continue;
        // The maximum goes first because SetCurrent clamps to the display's own maximum; a rise
        // from 100 to 150 would otherwise still draw 100.
        if (withMax && Max > 0.f) d->SetMax(Max);
        d->SetCurrent(Current);
    }
}

}  // namespace Game::Character
