// The contract of a HUD bar that shows a CharacterStat: it keeps its own
// copy of the current value and maximum and redraws on request, or every
// SlowUpdateRate seconds when DoSlowUpdate (first after one period).
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::Character {

class CharacterStatDisplay : public engine::Behaviour {
public:
    float current = 0.f;
    float max = 100.f;
    bool DoSlowUpdate = false;
    float SlowUpdateRate = 0.5f;  // s

    // A positive `max` is stored; `current` is clamped into 0..max when max > 0.
    void Setup(float newMax, float newCurrent);
    void SetCurrent(float value);
    // Stores positive values only.
    void SetMax(float value);

    virtual void UpdateDisplayValue() = 0;
    virtual void OnChanged(float amount) = 0;

protected:
    void Update() override;

private:
    float ClampToMax(float value) const;
    float sinceRedraw_ = 0.f;
};

}  // namespace Game::Character
