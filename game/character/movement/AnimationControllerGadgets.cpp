// The body controller's gadget throws, instant snap and frying-pan counter.
// So far the buttons' calls are recorded (`calls`); the per-input checks
// are empty until the gadgets land.
#include "game/character/movement/AnimationController.h"

namespace Game::Character::CharacterController {

void AnimationController::OnLaserHandle() {}

void AnimationController::OnFlameHandle() {}

void AnimationController::OnWebthrowHandle() {}

void AnimationController::OnBallonthrowHandle() {}

void AnimationController::OnBubblethrowHandle() {}

bool AnimationController::WebthrowReady() const { return false; }

bool AnimationController::BallonthrowReady() const { return false; }

bool AnimationController::BubblethrowReady() const { return false; }

bool AnimationController::InstantMovePending() const { return false; }

void AnimationController::FrypanPower() { calls.push_back("FrypanPower"); }

void AnimationController::GetDirtection() { calls.push_back("GetDirtection"); }

}  // namespace Game::Character::CharacterController
