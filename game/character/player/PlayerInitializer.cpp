/*
 * Looks up a hero's parts, runs their setup in one fixed sequence, and passes an ammunition refill
 * on to the first player it can find.
 */
#include "game/character/player/PlayerInitializer.h"

#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "engine/core/Log.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Character {

void PlayerInitializer::Initialaize() {
    // References that are already set are kept; only empty ones are looked up, and a part still
    // missing is skipped below.
    if (!PlayerAm)
        PlayerAm = engine::Ref<CharacterController::AnimationController>(
            GetComponent<CharacterController::AnimationController>());
    if (!PlayerStatus) PlayerStatus = engine::Ref<Player>(GetComponent<Player>());
    if (!WaterSensor) WaterSensor = engine::Ref<SurfaceSensor>(GetComponentInChildren<SurfaceSensor>(true));
    if (auto* controller = PlayerAm.get()) controller->Initialization();
    if (Player* player = PlayerStatus.get()) player->Initialization(true);
    if (SurfaceSensor* sensor = WaterSensor.get()) sensor->Init();
}

void PlayerInitializer::RefillBullet() {
    Player* p = PlayerStatus.get();
    // The fallbacks fill only the local pointer, never PlayerStatus, so they are searched again on
    // the next call.
    if (!p)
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
