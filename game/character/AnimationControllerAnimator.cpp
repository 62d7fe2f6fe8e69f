// The body controller's animator feed: the parameter hashes and the per-step
// feed of the animator, step 11 of Move. Empty until the feed lands.
#include "game/character/AnimationController.h"

namespace Game::Character::CharacterController {

void AnimationController::GenerateAnimatorHashes() {}

void AnimationController::UpdateAnimator() {}

}  // namespace Game::Character::CharacterController
