#include "game/character/PlayerInteractionsManager.h"

#include "engine/core/Instance.h"
#include "game/character/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleController.h"

namespace Game::Character {

PlayerInteractionsManager* PlayerInteractionsManager::Instance() {
    return engine::Instance<PlayerInteractionsManager>::Find();
}

Character::Player* PlayerInteractionsManager::Player() {
    PlayerManager* m = PlayerManager::TryInstance();
    return m ? m->Player.get() : nullptr;
}

bool PlayerInteractionsManager::IsDrivingAVehicle() const {
    Vehicle::DrivableVehicle* v = LastDrivableVehicle.get();
    return v && v->controller.get();
}

void PlayerInteractionsManager::Awake() {
    if (!engine::Instance<PlayerInteractionsManager>::TryGet()) engine::Instance<PlayerInteractionsManager>::Set(this);
}

void PlayerInteractionsManager::OnDestroy() { engine::Instance<PlayerInteractionsManager>::Clear(this); }

}  // namespace Game::Character
