#include "game/character/PlayerInitializer.h"

#include "engine/core/Log.h"
#include "game/character/Player.h"
#include "game/character/PlayerManager.h"
#include "game/ui/UIGame.h"

namespace Game::Character {

void PlayerInitializer::RefillBullet() {
    Player* p = nullptr;
    if (UI::UIGame* hud = UI::UIGame::Instance()) p = hud->player.get();
    if (!p)
        if (PlayerManager* players = PlayerManager::TryInstance()) p = players->Player.get();
    if (!p) {
        engine::Log::Warning("PlayerInitializer: no player to refill");
        return;
    }
    p->AddAmmoForCurrentWeapon();
}

}  // namespace Game::Character
