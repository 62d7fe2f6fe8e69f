// Keeps the player's loadout (equipped weapons, skins and abilities), saved whole
// under one profile key. One per game scene.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "game/ui/items/Loadout.h"

namespace Game::Shop {

class PlayerStoreProfile : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PlayerStoreProfile is not initialized";
    static constexpr const char* loadoutSavingKey = "Loadout";

    // The live instance; raises engine::GameError with kInstanceMissing before one wakes.
    static PlayerStoreProfile& Instance();

    // Deletes the stored loadout; the profile resets call it.
    static void ClearLoadout();

    // The loadout in use (class-wide; a new loadout until one is loaded).
    static Loadout& CurrentLoadout();
    // CurrentLoadout = the stored "Loadout", read without storing a default;
    // a missing or unreadable one gives a new loadout (logged when unreadable).
    static void LoadLoadout();
    // Stores CurrentLoadout under "Loadout", without its weapons on trial.
    static void SaveLoadout();

    // Whether the player owned the weapon `weaponName` before the save
    // migration (a profile boolean under that name; a missing one is stored
    // as false).
    bool GetOldWeapon(const std::string& weaponName);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::Shop
