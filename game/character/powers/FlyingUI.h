// The hovering flight mode's controls. So far the mode switch the jump-fly
// input in the air asks for, recorded (`calls`, "SwitchToFlyMode true")
// until the flight power lands. The player manager gives it the current
// hero's flight control (`Target`) and turns its fly items off at every
// hero swap (recorded, "SetFlyItems false").
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "game/character/powers/FlyingControl.h"

namespace Game::Character {

class FlyingUI : public engine::Behaviour {
public:
    void SwitchToFlyMode(bool mode) { calls.push_back(std::string("SwitchToFlyMode ") + (mode ? "true" : "false")); }

    void SetFlyItems(bool on) { calls.push_back(std::string("SetFlyItems ") + (on ? "true" : "false")); }

    engine::Ref<FlyingControl> Target;
    std::vector<std::string> calls;
};

}  // namespace Game::Character
