/*
 * Hands an ammunition item to the scene's ammunition manager to get its container, or logs a
 * warning when there is no manager.
 */
#include "engine/core/Log.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/ui/items/GameItem.h"

namespace Game::Items {

void GameItemAmmo::Init() {
    AmmoManager* ammo = AmmoManager::Instance();
    if (!ammo) {
        engine::Log::Warning("GameItemAmmo {}: no ammunition manager in the scene; no container", ID);
        return;
    }
    ammo->CreateContainer(this);
}

}  // namespace Game::Items
