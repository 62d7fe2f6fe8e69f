/*
 * Looks up and stores damage multipliers in a short list searched linearly; Set merges another
 * list through SetValue, so the limits apply to copied entries too.
 */
#include "game/character/stats/Defence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Game::Character {

void Defence::Init(int capacity) {
    if (capacity > 0) defencePrimitives.reserve(static_cast<size_t>(capacity));
}

float Defence::GetValue(DamageType type) const {
    float value = 0.f;
    for (const DefencePrimitive& p : defencePrimitives) {
        // No early exit, so a later duplicate wins.
        if (p.DamageType == type) value = p.DefenceMultiplier;
    }
    return value;
}

void Defence::SetValue(DamageType type, float defValue) {
    // std::clamp would let NaN through, since its comparisons are all false.
    if (std::isnan(defValue)) {
        engine::Log::Warning("Defence: ignored a NaN multiplier for damage kind {}", static_cast<int>(type));
        return;
    }
    const float value = std::clamp(defValue, MinLimit, std::max(MinLimit, MaxLimit));
    for (DefencePrimitive& p : defencePrimitives) {
        if (p.DamageType == type) {
            p.DefenceMultiplier = value;
            return;
        }
    }
    defencePrimitives.push_back({type, value});
}

void Defence::Set(const Defence& other) {
    MinLimit = other.MinLimit;
    MaxLimit = other.MaxLimit;
    // A copy of ourselves would grow while walked.
    const std::vector<DefencePrimitive> entries = other.defencePrimitives;
    // Merges rather than replaces: kinds the other lacks keep their entries, and its duplicates
    // collapse into one with the later value.
    for (const DefencePrimitive& p : entries) SetValue(p.DamageType, p.DefenceMultiplier);
}

}  // namespace Game::Character
