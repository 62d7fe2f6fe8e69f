// The scene's manager of the player's getting into and out of vehicles. So
// far the part the vehicles read: the current player, the vehicle the player
// drives or last drove, and whether the player sits in one. Choosing the
// vehicle in reach, the entry and exit sequences and the buttons come with
// the character's vehicle interactions.
//
// Instance is the first manager created; without one it is looked up in the
// scene on first use (it may be absent: callers test for null).
#pragma once

#include "engine/core/Component.h"
#include "game/character/Player.h"

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Character {

class PlayerInteractionsManager : public engine::Behaviour {
public:
    engine::Ref<Vehicle::DrivableVehicle> LastDrivableVehicle;  // driven now or last
    bool inVehicle = false;

    static PlayerInteractionsManager* Instance();

    // PlayerManager's current player, or null.
    static Character::Player* Player();
    // A vehicle is set and has a driving controller.
    bool IsDrivingAVehicle() const;

    // Seam for the vehicle damage (vehicles): resets the get-in and get-out
    // buttons; counted until the buttons land.
    void ResetGetInOutButtons() { ++resetGetInOutButtonsCalls; }
    int resetGetInOutButtonsCalls = 0;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::Character
