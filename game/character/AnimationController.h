// The humanoid body controller. So far only the calls the control buttons
// make; each is recorded (`calls`) until the movement code behind it lands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Game::Character::CharacterController {

class AnimationController : public engine::Behaviour {
public:
    // Refreshes the frying-pan counter (the frying-pan button).
    void FrypanPower() { calls.push_back("FrypanPower"); }
    // Turns the hero toward the aim point (the throw-direction button).
    void GetDirtection() { calls.push_back("GetDirtection"); }

    std::vector<std::string> calls;  // what the buttons asked for, in order
};

}  // namespace Game::Character::CharacterController
