/*
 * Passes each button action on to the hero the player manager holds at the moment of the press.
 * The hero and the robot powers under it are looked up afresh every time, so nothing here needs
 * telling when the hero changes. A failed lookup logs a warning and gives null, and the action
 * then does nothing.
 */
#include "game/input/panels/PlayerControlsSetup.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "game/character/powers/CharacterPropsController.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/powers/RobotPowers.h"

using Game::Character::CharacterController::AnimationController;
using Game::Character::PlayerManager;

namespace {

AnimationController* CurrentHero() {
    PlayerManager* players = PlayerManager::TryInstance();
    AnimationController* hero = players ? players->AnimationController.get() : nullptr;
    if (!hero) engine::Log::Warning("A power button was pressed with no hero in the scene");
    return hero;
}

// The second warning needs a hero, because CurrentHero has already logged a missing one; a failed
// press therefore logs one line, not two.
RobotPowers* CurrentRobotPowers() {
    AnimationController* hero = CurrentHero();
    RobotPowers* powers = hero ? hero->gameObject().GetComponentInChildren<RobotPowers>(true) : nullptr;
    if (hero && !powers) engine::Log::Warning("The hero \"{}\" has no robot powers", hero->gameObject().name);
    return powers;
}

}  // namespace

void PlayerControlsSetup::DeclareReceivers(engine::ReceiverTable& t) {
    // The base class adds its receivers first, so the names below extend its table.
    engine::Behaviour::DeclareReceivers(t);
    t.Add("FrypanPower", &PlayerControlsSetup::FrypanPower);
    t.Add("DoPowerMove", &PlayerControlsSetup::DoPowerMove);
    t.Add("DoPowerMoveNoObjects", &PlayerControlsSetup::DoPowerMoveNoObjects);
    t.Add("DoThrow", &PlayerControlsSetup::DoThrow);
    t.Add("SetDirection", &PlayerControlsSetup::SetDirection);
}

void PlayerControlsSetup::FrypanPower() {
    AnimationController* hero = CurrentHero();
    if (!hero) return;
    engine::Animator* animator = hero->GetComponent<engine::Animator>();
    // The ground test comes before either animator is touched, so a press in the air leaves both
    // as they were.
    if (!animator || !animator->GetBool("OnGround")) return;
    animator->SetEnabled(false);
    // The props controller and its rig may each be absent; the power is still started below, after
    // the animators have been switched.
    if (auto* props = hero->gameObject().GetComponentInChildren<CharacterPropsController>(true)) {
        if (engine::Animator* rig = props->metarigAnimator.get()) rig->SetEnabled(true);
    }
    hero->FrypanPower();
}

void PlayerControlsSetup::DoPowerMove(int index) {
    if (RobotPowers* p = CurrentRobotPowers()) p->DoPowerMove(index);
}

void PlayerControlsSetup::DoPowerMoveNoObjects(int index) {
    if (RobotPowers* p = CurrentRobotPowers()) p->DoPowerMoveNoObjects(index);
}

void PlayerControlsSetup::DoThrow(int index) {
    if (RobotPowers* p = CurrentRobotPowers()) p->Throw(index);
}

void PlayerControlsSetup::SetDirection() {
    if (AnimationController* hero = CurrentHero()) hero->GetDirtection();
}
