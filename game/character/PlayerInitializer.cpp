/*
 * Finds the hero's controller, status and water sensor, then initialises each one found and skips
 * those missing.
 */
#include "game/character/PlayerInitializer.h"

#include "game/character/AnimationController.h"
#include "game/character/CharacterSensors.h"
#include "game/character/Player.h"

namespace Game::Character {

void PlayerInitializer::Start() {
    if (InitializeOnStart) Initialaize();
}

void PlayerInitializer::Initialaize() {
    // References that are already set are kept; only empty ones are looked up.
    if (!PlayerAm)
        PlayerAm = engine::Ref<CharacterController::AnimationController>(
            GetComponent<CharacterController::AnimationController>());
    if (!PlayerStatus) PlayerStatus = engine::Ref<Player>(GetComponent<Player>());
    if (!WaterSensor) WaterSensor = engine::Ref<SurfaceSensor>(GetComponentInChildren<SurfaceSensor>(true));
    if (auto* controller = PlayerAm.get()) controller->Initialization();
    // Passing true refills health, and the base step clears Dead, so a second call in mid-game
    // heals or revives the hero.
    if (Player* player = PlayerStatus.get()) player->Initialization(true);
    if (SurfaceSensor* sensor = WaterSensor.get()) sensor->Init();
}

}  // namespace Game::Character
