/*
 * Routes the smash event and the animator's IK pass to whichever controller drives the NPC. Both
 * methods first try the smart controller and its motor; only the IK pass has a second path, which
 * reads the pedestrian controller's isIK flag and limb goals.
 */
#include "game/combat/enemy/HumanoidNPC.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Transform.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"

namespace Game::Enemy {

using engine::AvatarIKGoal;

void HumanoidNPC::Smash() {
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController()))
        if (auto* motor = smart->AnimationController.get()) motor->Smash(StatusNpc.get(), &gameObject());
}

// A smart controller ends the pass here even when it has no motor, so the pedestrian goals below
// are not applied on top of it.
void HumanoidNPC::OnAnimatorIK(int /*layer*/) {
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController())) {
        if (auto* motor = smart->AnimationController.get()) motor->LookAtPass();
        return;
    }
    engine::Animator* anim = NPCAnimator.get();
    auto* walker = GetComponentInChildren<PedestrianHumanoidController>();
    if (!anim || !walker) return;
    if (!walker->isIK) {
        anim->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 0.f);
        anim->SetIKPositionWeight(AvatarIKGoal::RightFoot, 0.f);
        anim->SetIKRotationWeight(AvatarIKGoal::LeftFoot, 0.f);
        anim->SetIKRotationWeight(AvatarIKGoal::RightFoot, 0.f);
        return;
    }
    // Full weight pins the limb to its goal. A given `turn` replaces the rotation only, so each
    // foot keeps its own position while both share footRotation.
    const auto hold = [anim](AvatarIKGoal goal, const engine::Transform* at, const engine::Transform* turn) {
        anim->SetIKPositionWeight(goal, 1.f);
        anim->SetIKRotationWeight(goal, 1.f);
        anim->SetIKPosition(goal, at->position());
        anim->SetIKRotation(goal, (turn ? turn : at)->rotation());
    };
    // Limbs are held in pairs: if one goal is missing, neither hand is pinned, and the feet below
    // follow the same rule.
    if (walker->leftHand && walker->rightHand) {
        hold(AvatarIKGoal::LeftHand, walker->leftHand.get(), nullptr);
        hold(AvatarIKGoal::RightHand, walker->rightHand.get(), nullptr);
    }
    if (walker->leftFoot && walker->rightFoot) {
        hold(AvatarIKGoal::LeftFoot, walker->leftFoot.get(), walker->footRotation.get());
        hold(AvatarIKGoal::RightFoot, walker->rightFoot.get(), walker->footRotation.get());
    }
}

void HumanoidNPC::DeclareReceivers(engine::ReceiverTable& t) {
    BaseNPC::DeclareReceivers(t);
    t.Add("Smash", &HumanoidNPC::Smash);
}

}  // namespace Game::Enemy
