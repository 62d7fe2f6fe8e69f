// The humanoid body controller. So far only the calls the control buttons
// make, each recorded (`calls`) until the movement code behind it lands, and
// what the player camera reads: the on-ground flag of the last ground check
// and, of the step's input record, the raw stick and the dodge flag.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Game::Character::CharacterController {

class AnimationController : public engine::Behaviour {
public:
    // Refreshes the frying-pan counter (the frying-pan button).
    void FrypanPower() { calls.push_back("FrypanPower"); }
    // Turns the hero toward the aim point (the throw-direction button).
    void GetDirtection() { calls.push_back("GetDirtection"); }

    // The per-step input record (the fields read so far).
    struct Input {
        engine::Vec3 inputMove;  // raw stick (x, y, 0): y > 0 moves forward
        bool dodge = false;
    };

    bool AnimOnGround = true;
    Input input;

    std::vector<std::string> calls;  // what the buttons asked for, in order
};

}  // namespace Game::Character::CharacterController
