// A shared reserve of one kind of ammunition, under the AmmoManager, and its
// energy variant, which reports the player's stamina instead of a count.
// The count is saved as the shop's bought-item value of its item.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"

namespace Game::Items {
class GameItemAmmo;
}
namespace Game::Character {
class Player;
}

namespace Game::Weapons {

class JointAmmoContainer : public engine::Behaviour {
public:
    engine::Ref<Items::GameItemAmmo> GameItemAmmo;
    int32_t ammoCount = 0;

    int32_t AmmoCount() const { return GetAmmoCount(); }
    void SetAmmoCount(int32_t value) { ammoCount = value; }
    virtual int32_t GetAmmoCount() const { return ammoCount; }
    // The count into the shop's bought-item values under the item's ID (logged and skipped without either).
    void SaveAmmo();
    void UpdateAmmo() {}
};

class EnergyAmmoContainer : public JointAmmoContainer {
public:
    bool IsPlayer = false;

    // The player's stamina, truncated, for the player's container; else the count.
    int32_t GetAmmoCount() const override;

protected:
    void Awake() override;

private:
    // Whose stamina is read: the current player when created, else at the
    // first read that finds one (the container may be built before the hero).
    mutable engine::Ref<Character::Player> player_;
};

}  // namespace Game::Weapons
