// The scene's manager of the player's death: the special ragdolls per damage
// kind (the first row of RagdolChangers for the kind), and the death sequence
// with its respawn. So far a death is counted (`playerDeaths`) until the
// sequence lands.
// PlayerDiedEvent carries the game time of a death (raised by the death
// sequence; the combos and buffs reset on it).
// Set when created, and looked up in the scene on first use when missing.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/character/stats/DamageType.h"

namespace Game::Character {

struct RagdolChanger {
    DamageType LastHitDamageType = DamageType::Instant;
    engine::Ref<engine::GameObject> ChangedRagdoll;  // template
};

class PlayerDieManager : public engine::Behaviour {
public:
    std::vector<RagdolChanger> RagdolChangers;
    engine::Event<float> PlayerDiedEvent;  // PlayerDied(float timeOfDeath)

    static PlayerDieManager* Instance() { return engine::Instance<PlayerDieManager>::Find(); }

    // The ragdoll template for a death by this kind of damage, or none.
    engine::GameObject* GetSpecificRagdoll(DamageType lastHitDamageType) const {
        for (const RagdolChanger& row : RagdolChangers)
            if (row.LastHitDamageType == lastHitDamageType) return row.ChangedRagdoll.get();
        return nullptr;
    }
    void OnPlayerDie() { ++playerDeaths; }

    int playerDeaths = 0;

protected:
    void Awake() override { engine::Instance<PlayerDieManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerDieManager>::Clear(this); }
};

}  // namespace Game::Character
