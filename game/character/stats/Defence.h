// The damage reductions of one damageable entity: per damage kind, the
// fraction of a hit taken away (0 no protection, 1 full protection).
//
// Scene data may hold two entries of one kind: reads take the later entry,
// writes change the earlier one (the robot-car form copies entries in order
// and relies on it).
#pragma once

#include <vector>

#include "game/character/stats/DamageType.h"

namespace Game::Character {

struct DefencePrimitive {
    Game::Character::DamageType DamageType = DamageType::Instant;
    float DefenceMultiplier = 0.f;
};

class Defence {
public:
    std::vector<DefencePrimitive> defencePrimitives;  // in insertion order
    float MinLimit = 0.f;  // every stored multiplier is clamped into these
    float MaxLimit = 1.f;

    // Reserves room for `capacity` entries.
    void Init(int capacity);
    // The multiplier of the last entry of the kind; 0 without one.
    float GetValue(DamageType type) const;
    // Clamps into MinLimit..MaxLimit and overwrites the first entry of the
    // kind, or appends one. A NaN value is refused with a log line.
    void SetValue(DamageType type, float defValue);
    // Takes the other's limits, then sets each of its entries in order.
    void Set(const Defence& other);
};

}  // namespace Game::Character
