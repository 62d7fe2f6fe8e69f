// The hero's melee combat. So far the end of a power skill that the body
// controller asks for when the hero leaves the ground during one, counted in
// `skillEndCalls` until the skills land.
#pragma once

#include "engine/core/Component.h"

namespace Game::Combat {

class CombatScript : public engine::Behaviour {
public:
    void SkillEnd() { ++skillEndCalls; }
    int skillEndCalls = 0;
};

}  // namespace Game::Combat
