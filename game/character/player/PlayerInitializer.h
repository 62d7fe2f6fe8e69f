// Initialises a hero's body controller, player and surface sensor in the
// order they need: the controller finds its parts, the player reads its
// stats and the controller's references, the sensor takes a first look.
//
// Decision: until the player manager's hero set-up lands, an initializer
// with `InitializeOnStart` (the scene's hero) runs Initialaize at its start.
#pragma once

#include "engine/core/objects/Component.h"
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
    bool InitializeOnStart = false;

    void Initialaize();
    // The bullet refill of reward id 9: the current weapon of this
    // initializer's player (else the HUD's, else the player manager's) gets
    // ammunition; logs and does nothing without a player.
    void RefillBullet();

protected:
    void Awake() override { engine::Instance<PlayerInitializer>::Set(this); }
    void Start() override;
    void OnDestroy() override { engine::Instance<PlayerInitializer>::Clear(this); }
};

}  // namespace Game::Character
