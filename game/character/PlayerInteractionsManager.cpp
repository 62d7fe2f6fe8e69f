/*
 * Answers who the hero is and whether a vehicle is being driven, with null or false when a link is
 * missing.
 */
#include "game/character/PlayerInteractionsManager.h"

#include "game/character/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleController.h"

namespace Game::Character {

Character::Player* PlayerInteractionsManager::Player() {
    PlayerManager* m = PlayerManager::TryInstance();
    return m ? m->Player.get() : nullptr;
}

// A remembered vehicle is not enough; it must have a controller now.
bool PlayerInteractionsManager::IsDrivingAVehicle() const {
    Vehicle::DrivableVehicle* v = LastDrivableVehicle.get();
    return v && v->controller.get();
}

}  // namespace Game::Character
