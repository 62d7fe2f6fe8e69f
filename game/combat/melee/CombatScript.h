// The hero's melee combat. So far the end of a power skill that the body
// controller asks for when the hero leaves the ground during one, counted in
// `skillEndCalls` until the skills land.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/objects/Component.h"

namespace Game::Combat {

class CombatScript : public engine::Behaviour {
public:
    void SkillEnd() { ++skillEndCalls; }
    int skillEndCalls = 0;

    // --- the power skill's charges (the ad layer's reward id 31 refills them) ---
    int32_t powers = 1;  // the hero's current power
    // "skill_" + index: the stored charges of a skill (default 1).
    static std::string SkillKey(int32_t index) { return "skill_" + std::to_string(index); }
    // Uses a charge of the current power's skill, or, with none left, asks
    // for a rewarded ad (reward id 31) at "skill_" + index.
    void OnSkill();
    int32_t skillsUsed = 0;
};

}  // namespace Game::Combat
