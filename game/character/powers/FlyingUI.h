// The hovering flight mode's controls. So far the mode switch the jump-fly
// input in the air asks for, recorded (`calls`, "SwitchToFlyMode true")
// until the flight power lands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"

namespace Game::Character {

class FlyingUI : public engine::Behaviour {
public:
    void SwitchToFlyMode(bool mode) { calls.push_back(std::string("SwitchToFlyMode ") + (mode ? "true" : "false")); }

    std::vector<std::string> calls;
};

}  // namespace Game::Character
