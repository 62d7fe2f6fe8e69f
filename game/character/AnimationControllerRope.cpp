// The body controller's rope and swing stages, step 10 of Move for the
// player. Empty until the rope powers land.
#include "game/character/AnimationController.h"

namespace Game::Character::CharacterController {

void AnimationController::HandleRopeStage() {}

}  // namespace Game::Character::CharacterController
