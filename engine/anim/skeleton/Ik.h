// Inverse kinematics for the animator's IK pass: hand and foot goals with
// elbow and knee hints (an analytic two-bone solver) and a look-at for the
// head and upper body. Goals are reset to weight 0 before each pass; an
// OnAnimatorIK(layer) behaviour sets them through the Animator.
#pragma once

#include <array>
#include <optional>

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

struct IkGoal {
    Vec3 position;
    Quat rotation;
    float positionWeight = 0.f, rotationWeight = 0.f;
};

struct IkHint {
    Vec3 position;
    float weight = 0.f;
};

struct LookAtGoal {
    Vec3 position;
    float weight = 0.f;
    float bodyWeight = 0.f;
    float headWeight = 1.f;
    float eyesWeight = 0.f;    // no eye bones: kept for callers
    float clampWeight = 0.5f;  // 0 turns freely, 1 not at all; in between limits the turn to (1 - c) × 180°
};

struct IkGoals {
    std::array<IkGoal, 4> goals;
    std::array<IkHint, 4> hints;
    LookAtGoal lookAt;
    void Reset() { *this = IkGoals{}; }
};

namespace Ik {

// Bends upper → lower → end so that `end` reaches `target`, blended by
// `weight` from the current pose. The middle joint bends toward `hint` (a
// world point, blended by `hintWeight`), else keeps its current bend plane.
// A target out of reach straightens the limb toward it.
void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, Vec3 target, float weight,
                  std::optional<Vec3> hint = std::nullopt, float hintWeight = 0.f);

// Turns `head` so its forward axis points at the goal's position, by weight ×
// head weight; `body` (the chest) first takes half of weight × body weight
// of the turn. `reference` is the forward the clamp measures from (the
// character's).
void SolveLookAt(Transform* body, Transform* head, const LookAtGoal& goal, Vec3 reference);

}  // namespace Ik

}  // namespace engine
