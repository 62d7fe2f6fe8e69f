/*
 * Solves a shoulder, elbow and hand triangle each frame and blends the arm's bones toward the
 * result. Start builds a helper pair of transforms and measures the bones once; LateUpdate then
 * uses those lengths and AimAt, which borrows the helpers to turn one bone at a time. The upper
 * arm has to be solved before the forearm, because turning it moves the elbow.
 */
#include "game/character/rope/RealFixedJoint.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace Game::Character {

void RealFixedJoint::Start() {
    engine::GameObject* start = engine::GameObject::Create("JointStart");
    engine::GameObject* end = engine::GameObject::Create("JointEnd");
    end->transform().SetParent(&start->transform());
    armIK = engine::Ref<engine::Transform>(&start->transform());
    armRotation = engine::Ref<engine::Transform>(&end->transform());
    if (engine::Transform* forearm = Forearm.get()) {
        upperArmLength = engine::Vec3::Distance(transform().position(), forearm->position());
        if (engine::Transform* hand = Hand.get())
            forearmLength = engine::Vec3::Distance(forearm->position(), hand->position());
    }
    armLength = upperArmLength + forearmLength;
}

void RealFixedJoint::OnDestroy() {
    // The auxiliary pair goes with the arm ("JointEnd" is its child).
    if (engine::Transform* ik = armIK.get()) engine::Object::Destroy(&ik->gameObject());
}

// The helper first looks down the bone while its child takes on the bone's rotation. Turning the
// helper to the target then carries the child through the same turn, so the bone is aimed
// whichever local axis runs along it.
void RealFixedJoint::AimAt(engine::Transform& bone, const engine::Transform& along, engine::Vec3 target) {
    engine::Transform* ik = armIK.get();
    engine::Transform* rotation = armRotation.get();
    if (!ik || !rotation) return;
    ik->SetPosition(bone.position());
    ik->LookAt(along.position());
    rotation->SetRotation(bone.rotation());
    ik->LookAt(target);
    bone.SetRotation(rotation->rotation());
}

void RealFixedJoint::LateUpdate() {
    engine::Transform* forearm = Forearm.get();
    engine::Transform* hand = Hand.get();
    engine::Transform* target = Target.get();
    if (!forearm || !hand || !target || !armIK.get() || armLength <= 0.f) return;
    engine::Transform& arm = transform();
    const engine::Quat armBefore = arm.rotation();
    const engine::Quat forearmBefore = forearm->rotation();
    engine::Transform* root = RooTransform.get();
    const engine::Quat rootBefore = root ? root->rotation() : engine::Quat::identity();
    if (root) {
        root->SetRotation(engine::Quat::identity());
        root->SetRotation(engine::Quat::Euler(OfsetRotation));
    }

    const engine::Vec3 goal = target->position();
    AimAt(arm, *forearm, goal);
    // Keeping the reach short of the full arm length leaves the elbow a bend even when the target
    // is far out of range.
    const float c = std::min(engine::Vec3::Distance(arm.position(), goal), armLength - kReachMargin);
    const float a = upperArmLength, b = forearmLength;
    // Law of cosines for the shoulder angle. With both bones 0.3 and c 0.5 the cosine is 0.25 /
    // 1.0 / 0.3 = 0.833, about 33.6 degrees.
    const float angle = std::acos((a * a - b * b + c * c) / (2.f * c) / a) * engine::Mathf::Rad2Deg;
    // Besides c = 0, a target nearer than the bones' difference in length ends here: a 0.4, b 0.2,
    // c 0.1 gives a cosine of 1.625. The root's rotation has to be restored on this exit too.
    if (std::isnan(angle)) {
        if (root) root->SetRotation(rootBefore);
        return;
    }
    arm.Rotate(engine::Vec3::forward(), -angle, engine::Space::Self);
    AimAt(*forearm, *hand, goal);
    const engine::Vec3 toGoal = goal - arm.position();
    if (toGoal.sqrMagnitude() > 1e-10f) arm.RotateAround(arm.position(), toGoal.normalized(), elbowAngle);

    const float blend = engine::Mathf::Clamp01(Transition);
    const engine::Quat armSolved = arm.rotation();
    const engine::Quat forearmSolved = forearm->rotation();
    // The upper arm is set first; the forearm's world rotation, set after it, is then not
    // disturbed by its parent turning.
    arm.SetRotation(engine::Quat::Slerp(armBefore, armSolved, blend));
    forearm->SetRotation(engine::Quat::Slerp(forearmBefore, forearmSolved, blend));
    // The offsets go on after the blend, so they apply in full whatever Transition is.
    // HandOfsetRotation turns the upper arm, not the hand.
    forearm->SetLocalEulerAngles(forearm->localEulerAngles() + ForearmOfsetRotation);
    arm.SetLocalEulerAngles(arm.localEulerAngles() + HandOfsetRotation);
    if (root) root->SetRotation(rootBefore);
}

}  // namespace Game::Character
