/*
 * Holds the displayed value within its own maximum and leaves the drawing to the subclass's
 * UpdateDisplayValue.
 */
#include "game/character/stats/CharacterStatDisplay.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace Game::Character {

void CharacterStatDisplay::Setup(float newMax, float newCurrent) {
    if (newMax > 0.f) max = newMax;
    current = ClampToMax(newCurrent);
    UpdateDisplayValue();
}

void CharacterStatDisplay::SetCurrent(float value) {
    current = ClampToMax(value);
    UpdateDisplayValue();
}

// Neither redraws nor clamps current again; a following SetCurrent does both.
void CharacterStatDisplay::SetMax(float value) {
    if (value > 0.f) max = value;
}

// Without a positive maximum there is no range, so the value passes unchanged.
float CharacterStatDisplay::ClampToMax(float value) const { return max > 0.f ? std::clamp(value, 0.f, max) : value; }

void CharacterStatDisplay::Update() {
    if (!DoSlowUpdate) return;
    sinceRedraw_ += engine::Time::deltaTime();
    if (sinceRedraw_ < SlowUpdateRate) return;
    sinceRedraw_ = 0.f;
    UpdateDisplayValue();
}

}  // namespace Game::Character
