// A two-bone arm that reaches for a target after the frame's animation: on
// the upper-arm bone, with its forearm and hand. The upper arm is aimed at
// the target, bent away by the shoulder angle of the arm's triangle, the
// forearm aimed at the target, and the whole arm turned about the shoulder's
// line to the target by `elbowAngle`; the result is blended in by
// `Transition` (1 snaps, 0.1 moves a tenth of the way each frame).
//
// The bones' length runs along their local y axis, so their forward (z) is
// across the arm and is the axis the shoulder bends about.
//
// Decisions:
// - The offset rotations are added to the local Euler angles.
// - A target the triangle cannot be solved for (the target on the
//   shoulder) leaves the upper arm aimed at it, and `RooTransform` is put
//   back as it was in every case.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"

namespace Game::Character {

class RealFixedJoint : public engine::Behaviour {
public:
    static constexpr float kReachMargin = 0.1f;  // m short of the straight arm

    engine::Ref<engine::Transform> Debug;
    engine::Ref<engine::Transform> Forearm;
    engine::Ref<engine::Transform> Hand;
    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::Transform> RooTransform;
    engine::Vec3 OfsetRotation{90.f, 0.f, 0.f};         // degrees
    engine::Vec3 ForearmOfsetRotation{90.f, 0.f, 0.f};  // degrees
    engine::Vec3 HandOfsetRotation{90.f, 0.f, 0.f};     // degrees
    float Transition = 0.1f;
    float elbowAngle = 0.f;  // degrees

    engine::Ref<engine::Transform> armIK;        // "JointStart"
    engine::Ref<engine::Transform> armRotation;  // "JointEnd", child of armIK
    float upperArmLength = 0.f;
    float forearmLength = 0.f;
    float armLength = 0.f;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Turns `bone` so that its child `along` lies on the line to the target.
    void AimAt(engine::Transform& bone, const engine::Transform& along, engine::Vec3 target);
};

}  // namespace Game::Character
