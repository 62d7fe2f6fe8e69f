// The scene's single manager of the player character. So far only what the
// controls read: the current hero's Player and body controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "game/character/AnimationController.h"
#include "game/character/Player.h"

class PlayerManager : public engine::Behaviour {
public:
    // Set when the manager is created; found in the scene on first use when unset.
    static PlayerManager& Instance() { return engine::Instance<PlayerManager>::FindOrThrow(); }
    static PlayerManager* TryInstance() { return engine::Instance<PlayerManager>::Find(); }

    engine::Ref<::Player> Player;
    engine::Ref<Game::Character::CharacterController::AnimationController> AnimationController;

protected:
    void Awake() override { engine::Instance<PlayerManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerManager>::Clear(this); }
};
