// Drives a body controller as the player's step does: Move once per fixed
// step with a record the test sets, before the controller's own step.
#pragma once

#include "engine/core/objects/Component.h"
#include "game/character/movement/AnimationController.h"

namespace ropetest {

class StageDriver : public engine::Behaviour {
public:
    Game::Character::CharacterController::AnimationController* controller = nullptr;
    Game::Character::CharacterController::AnimationController::Input record;

    // Call once per test before the driver is added.
    static void RunBeforeTheController() { engine::ExecutionOrder<StageDriver>(-10); }

protected:
    void FixedUpdate() override { controller->Move(record); }
};

}  // namespace ropetest
