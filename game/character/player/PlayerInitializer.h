// Initialises a hero's body controller, player and surface sensor in the
// order they need: the controller finds its parts, the player reads its
// stats and the controller's references, the sensor takes a first look.
// The player manager runs it (at start for the scene's hero, and after every
// hero swap); a hero never initialises itself.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"

namespace Game::Character {

namespace CharacterController {
class AnimationController;
}
class Player;
class SurfaceSensor;

class PlayerInitializer : public engine::Behaviour {
public:
    // The initializer created last, or null.
    static PlayerInitializer* Instance() { return engine::Instance<PlayerInitializer>::TryGet(); }

    engine::Ref<CharacterController::AnimationController> PlayerAm;
    engine::Ref<Game::Character::Player> PlayerStatus;
    engine::Ref<Game::Character::SurfaceSensor> WaterSensor;
    std::vector<engine::Ref<engine::GameObject>> bullets;  // the shop's ammunition items, from the player manager
    engine::Ref<engine::GameObject> currentGun;

    void Initialaize();
    // The bullet refill of reward id 9: the current weapon of this
    // initializer's player (else the HUD's, else the player manager's) gets
    // ammunition; logs and does nothing without a player.
    void RefillBullet();

protected:
    void Awake() override { engine::Instance<PlayerInitializer>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerInitializer>::Clear(this); }
};

}  // namespace Game::Character
