// The body controller's super flight: starting and stopping it with the
// player's fly state, its root-motion movement and the stat-driven speeds.
// Empty until flight lands.
#include "game/character/AnimationController.h"

namespace Game::Character::CharacterController {

void AnimationController::ManageSuperFlying() {}

void AnimationController::SuperFlyMovement(engine::Vec3 /*lookDelta*/) {}

void AnimationController::UpdatePlayerStats() {}

void AnimationController::AutoResetFlyButtons() {}

}  // namespace Game::Character::CharacterController
