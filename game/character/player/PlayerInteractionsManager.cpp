/*
 * Looks up the current player, whether a vehicle is being driven and where the player is, with a
 * null check at each step.
 */
#include "game/character/player/PlayerInteractionsManager.h"

#include "engine/core/objects/Transform.h"
#include "game/character/player/PlayerManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleController.h"

namespace Game::Character {

Character::Player* PlayerInteractionsManager::Player() {
    PlayerManager* m = PlayerManager::TryInstance();
    return m ? m->Player.get() : nullptr;
}

bool PlayerInteractionsManager::IsDrivingAVehicle() const {
    // A set vehicle is not enough, since the reference also covers the last one driven; its
    // controller tells the two apart.
    Vehicle::DrivableVehicle* v = LastDrivableVehicle.get();
    return v && v->controller.get();
}

engine::Vec3 PlayerInteractionsManager::GetPlayerPosition() const {
    if (IsDrivingAVehicle()) return LastDrivableVehicle->transform().position();
    if (PlayerManager* m = PlayerManager::TryInstance()) {
        if (engine::Transform* t = m->playerPosition.get()) return t->position();
    }
    return transform().position();
}

}  // namespace Game::Character
