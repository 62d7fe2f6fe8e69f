// The wake-up component of a knocked-down body's ragdoll: it carries the
// body's health, defence and faction while the ragdoll lies, and stands the
// body up again. So far it records what it was given (`calls`) until the
// ragdoll side of the NPCs lands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "game/character/stats/Defence.h"
#include "game/combat/factions/Faction.h"

namespace Game::Combat {

class RagdollWakeUper : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> originalObject;  // the body that lies here
    float maxHealth = 0.f;
    float currentHealth = 0.f;
    Character::Defence defence;
    ::Faction faction = ::Faction::NoneFaction;

    void Init(engine::GameObject* body, float maxHp, float currentHp, const Character::Defence& def, ::Faction f) {
        originalObject = engine::Ref<engine::GameObject>(body);
        maxHealth = maxHp;
        currentHealth = currentHp;
        defence.Set(def);
        faction = f;
        calls.push_back("Init");
    }
    // Stops the wake-up; `dead` for good.
    void DeInitRagdoll(bool dead, bool returnToPool, bool resetRagdoll) {
        calls.push_back("DeInitRagdoll " + std::to_string(dead) + std::to_string(returnToPool) +
                        std::to_string(resetRagdoll));
    }

    // Whether the ragdoll may stand up (the rope's pull keeps it down).
    void SetRagdollWakeUpStatus(bool status) { calls.push_back(std::string("SetRagdollWakeUpStatus ") + (status ? "1" : "0")); }

    std::vector<std::string> calls;
};

}  // namespace Game::Combat
