// The hero's power skills by index; a skill's stored charges live under
// "skill_" + (index - 1).
#pragma once

#include <cstdint>

namespace Game::Combat {

enum class Powers : int32_t {
    Barrel = 1,
    Sword = 2,
    Wings = 3,
    FireThrow = 4,
    Laser = 5,
    FireBall = 6,
    RopeDrag = 7,
    GrabNeck = 8,
    PunchGloves = 9,
    ClapWaves = 10,
    JumpStomp = 11,
    PickAndHit = 12,
    Spikes = 13,
    JumpStompX = 14,
    TongueGrab = 15,
};

constexpr int32_t kFirstPower = 1;
constexpr int32_t kLastPower = 15;

constexpr bool IsPower(int32_t index) { return index >= kFirstPower && index <= kLastPower; }

}  // namespace Game::Combat
