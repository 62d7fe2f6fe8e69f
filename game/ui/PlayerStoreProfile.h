// Keeps the player's loadout (equipped weapons, skins and abilities), saved whole
// under one profile key. One per game scene.
#pragma once

#include "engine/core/Component.h"

namespace Game::Shop {

class PlayerStoreProfile : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PlayerStoreProfile is not initialized";
    static constexpr const char* loadoutSavingKey = "Loadout";

    // The live instance; raises engine::GameError with kInstanceMissing before one wakes.
    static PlayerStoreProfile& Instance();

    // Deletes the stored loadout; the profile resets call it.
    static void ClearLoadout();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::Shop
