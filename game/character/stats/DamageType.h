// The kinds of damage every source names when it hits, and the particle
// effect a damageable entity shows when hit.
#pragma once

#include <cstdint>

namespace Game::Character {

enum class DamageType : int32_t {
    Instant = 0,
    MeleeHit = 1,
    Bullet = 2,
    Explosion = 3,
    Water = 4,
    Collision = 5,
    Energy = 6,
    Net = 7,
    Ballon = 8,
    Bubble = 9,
    Frypan = 10,
};

// Any other value shows no effect.
enum class HitEffectType : int32_t { Blood = 0, Sparks = 1 };

}  // namespace Game::Character
