#include "game/character/player/PlayerInteractionsManager.h"

#include "game/character/player/PlayerManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleController.h"

namespace Game::Character {

Character::Player* PlayerInteractionsManager::Player() {
    PlayerManager* m = PlayerManager::TryInstance();
    return m ? m->Player.get() : nullptr;
}

bool PlayerInteractionsManager::IsDrivingAVehicle() const {
    Vehicle::DrivableVehicle* v = LastDrivableVehicle.get();
    return v && v->controller.get();
}

}  // namespace Game::Character
