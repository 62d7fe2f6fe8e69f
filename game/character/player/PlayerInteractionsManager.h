// The scene's manager of the player getting into and out of vehicles. So far
// only the single instance the player keeps; the vehicle hand-over lands with
// the vehicles. Set when created, and looked up in the scene on first use.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Vector.h"

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Character {

class Player;

class PlayerInteractionsManager : public engine::Behaviour {
public:
    static PlayerInteractionsManager* Instance() { return engine::Instance<PlayerInteractionsManager>::Find(); }

    // What the vehicles read: the current player, the vehicle the player
    // drives or last drove, and whether the player sits in one.
    engine::Ref<Vehicle::DrivableVehicle> LastDrivableVehicle;
    bool inVehicle = false;
    // PlayerManager's current player, or null.
    static Character::Player* Player();
    // A vehicle is set and has a driving controller.
    bool IsDrivingAVehicle() const;
    // The driven vehicle's position while driving, else the player manager's
    // current hero (`playerPosition`), else this object's position.
    engine::Vec3 GetPlayerPosition() const;

    // --- reward id 10: the player takes the offered vehicle (recorded until the interactions land) ---
    void VehicleWatchDisable() { ++vehicleWatchCalls; }
    int32_t vehicleWatchCalls = 0;

    // Seam for the vehicle damage (vehicles): resets the get-in and get-out
    // buttons; counted until the buttons land.
    void ResetGetInOutButtons() { ++resetGetInOutButtonsCalls; }
    int resetGetInOutButtonsCalls = 0;

protected:
    void Awake() override { engine::Instance<PlayerInteractionsManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerInteractionsManager>::Clear(this); }
};

}  // namespace Game::Character
