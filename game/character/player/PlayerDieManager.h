// The scene's manager of the player's death: the special ragdolls per damage
// kind, and the death sequence with its respawn. So far the table gives no
// ragdoll and a death is counted (`playerDeaths`) until the sequence lands.
// Set when created, and looked up in the scene on first use when missing.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/character/stats/DamageType.h"

namespace Game::Character {

class PlayerDieManager : public engine::Behaviour {
public:
    static PlayerDieManager* Instance() { return engine::Instance<PlayerDieManager>::Find(); }

    // The ragdoll template for a death by this kind of damage, or none.
    engine::GameObject* GetSpecificRagdoll(DamageType /*lastHitDamageType*/) { return nullptr; }
    void OnPlayerDie() { ++playerDeaths; }

    int playerDeaths = 0;

protected:
    void Awake() override { engine::Instance<PlayerDieManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerDieManager>::Clear(this); }
};

}  // namespace Game::Character
