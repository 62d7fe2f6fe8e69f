// The body controller's obstacle vault and wall climbing. Empty until they
// land.
#include "game/character/AnimationController.h"

namespace Game::Character::CharacterController {

void AnimationController::CheckForObstacles() {}

void AnimationController::WallClimbCheck() {}

void AnimationController::ClimbingMotion() {}

void AnimationController::VaultMotion() {}

}  // namespace Game::Character::CharacterController
