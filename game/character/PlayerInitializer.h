// The hero's start-up helper. So far the bullet refill of reward id 9,
// counted until the HUD's refill lands.
#pragma once

#include <cstdint>

namespace Game::Character {

class PlayerInitializer {
public:
    static void RefillBullet() { ++refills; }
    static inline int32_t refills = 0;
};

}  // namespace Game::Character
