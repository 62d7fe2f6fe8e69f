// The reference holder on every hero template (PlayerSetuperHelper: the
// hero's Player, body controller and initializer), and the library calls that
// re-link the HUD, the upgrade screen and the camera to a newly spawned hero
// (PlayerSetuper).
//
// Rules:
// - A holder whose references are not set in the template data fills them
//   from its own object the first time they are asked for.
// - SetUpManagers takes the HUD found in the scene when none is given.
// - SetUpUI copies from the old hero to the new one what the on-screen
//   controls and the HUD bind to: the controller's ShootRopeButtons,
//   SprintButton and FlyInputs, the health display (and its extra display
//   when the old hero has one) and the stamina display. Decision: the
//   weapon controller's ammo text and weapon picture go along too, as the
//   HUD's weapon corner is bound the same way.
// - SwitchModel and SwitchTransformationModel are model-swap tools without
//   callers in the game.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace Game::Character {

namespace CharacterController {
class AnimationController;
}
class Player;
class PlayerInitializer;

class PlayerSetuperHelper : public engine::Behaviour {
public:
    engine::Ref<Game::Character::Player> PlayerScript;
    engine::Ref<CharacterController::AnimationController> AnimationController;
    engine::Ref<PlayerInitializer> Initializer;

    // The references, filled from this object when unset.
    Game::Character::Player* GetPlayer();
    CharacterController::AnimationController* GetAnimationController();
    PlayerInitializer* GetInitializer();
};

class PlayerSetuper {
public:
    // The hand placeholders a model swap carries over onto the new model.
    static constexpr const char* kPlaceholders[] = {"WeaponsPlaceholder", "HookPlaceholder", "LeftWeaponsPlaceholder"};

    static void SetUpManagers(PlayerSetuperHelper& playerSetupHelperInstance, engine::GameObject* UIGO);
    static void SetUpUI(PlayerSetuperHelper& playerSetupHelperInstance, PlayerSetuperHelper* defaultHelper,
                        engine::GameObject* UIGO);
    // The new model is created at the old one's place under the same parent;
    // the hand placeholders move onto its hand bones keeping their local
    // placement; its meshes get plain render settings; the animator takes
    // its skeleton. Returns the new model (null without one).
    static engine::GameObject* SwitchModel(PlayerSetuperHelper& playerSetupHelperInstance,
                                           const engine::GameObject* newModelPrefab, engine::GameObject* oldModelInstance);
    static engine::GameObject* SwitchTransformationModel(PlayerSetuperHelper& playerSetupHelperInstance,
                                                         const engine::GameObject* newModelPrefab,
                                                         engine::GameObject* oldModelInstance);
};

}  // namespace Game::Character
