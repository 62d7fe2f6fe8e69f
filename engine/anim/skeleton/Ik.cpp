/*
 * Poses bones by turning their world rotations. SolveTwoBone works out where the middle joint must
 * sit, then aims the upper bone before the lower one, since the first turn moves the rest of the
 * limb. SolveLookAt limits the wanted direction, then shares the turn between body and head.
 */
#include "engine/anim/skeleton/Ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/Transform.h"

namespace engine::Ik {

namespace {

// A unit vector perpendicular to `axis` in the plane of `axis` and `toward`;
// zero when they are parallel.
Vec3 PerpendicularToward(Vec3 axis, Vec3 toward) { return Vec3::ProjectOnPlane(toward, axis).normalized(); }

// Rotates `bone` so the direction from it to `from` turns toward `to`.
void Aim(Transform& bone, Vec3 from, Vec3 to) {
    Vec3 p = bone.position();
    Quat turn = Quat::FromToRotation(from - p, to - p);
    bone.SetRotation(turn * bone.rotation());
}

}  // namespace

void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, Vec3 target, float weight,
                  std::optional<Vec3> hint, float hintWeight) {
    weight = std::clamp(weight, 0.f, 1.f);
    if (weight <= 0.f) return;
    const Vec3 a = upper.position(), b = lower.position(), c = end.position();
    const float l1 = Vec3::Distance(a, b), l2 = Vec3::Distance(b, c);
    if (l1 < 1e-5f || l2 < 1e-5f) return;
    const Vec3 goal = Vec3::Lerp(c, target, weight);
    Vec3 toGoal = goal - a;
    float d = toGoal.magnitude();
    if (d < 1e-5f) return;
    const Vec3 dir = toGoal / d;
    // Keeps the triangle solvable: bones of 0.45 and 0.42 with a goal 1 away solve for 0.8699, in
    // the same direction.
    d = std::clamp(d, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);

    // The bend direction: the current elbow's, pulled toward the hint.
    Vec3 bend = PerpendicularToward(dir, b - a);
    if (hint && hintWeight > 0.f) {
        Vec3 toHint = PerpendicularToward(dir, *hint - a);
        if (toHint.sqrMagnitude() > 0.f)
            bend = bend.sqrMagnitude() > 0.f ? Vec3::Slerp(bend, toHint, std::clamp(hintWeight, 0.f, 1.f)).normalized()
                                             : toHint;
    }
    // A straight limb offers no bend of its own. `dir` cannot be parallel to both axes, so one of
    // these two gives a direction.
    if (bend.sqrMagnitude() == 0.f) bend = PerpendicularToward(dir, Vec3::forward());
    if (bend.sqrMagnitude() == 0.f) bend = PerpendicularToward(dir, Vec3::up());

    // Law of cosines: two bones of length 1 with d = 1.2 give cosA 0.6 and sinA 0.8, so the elbow
    // lies 0.6 along `dir` and 0.8 along `bend`.
    const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.f * l1 * d), -1.f, 1.f);
    const float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
    const Vec3 elbow = a + dir * (cosA * l1) + bend * (sinA * l1);
    const Vec3 reach = a + dir * d;

    Aim(upper, b, elbow);
    // Reads the end position again because turning the upper bone has moved it, leaving `c` out of
    // date.
    Aim(lower, end.position(), reach);
}

void SolveLookAt(Transform* body, Transform* head, const LookAtGoal& goal, Vec3 reference) {
    float w = std::clamp(goal.weight, 0.f, 1.f);
    if (w <= 0.f || !head) return;
    Vec3 want = goal.position - head->position();
    if (want.sqrMagnitude() < 1e-8f) return;
    const float clamp = std::clamp(goal.clampWeight, 0.f, 1.f);
    const float limit = (1.f - clamp) * 180.f;
    if (reference.sqrMagnitude() > 0.f) {
        float angle = Vec3::Angle(reference, want);
        // A clamp weight of 0.5 allows 90 degrees, so a target at 120 is pulled back to 90.
        if (angle > limit) want = Vec3::RotateTowards(reference.normalized(), want.normalized(), limit * 3.14159265f / 180.f, 0.f);
    }
    auto turn = [&](Transform& bone, float share) {
        if (share <= 0.f) return;
        Vec3 fwd = bone.rotation() * Vec3::forward();
        Quat full = Quat::FromToRotation(fwd, want);
        bone.SetRotation(Quat::Slerp(Quat::identity(), full, share) * bone.rotation());
    };
    if (body && body != head) turn(*body, w * std::clamp(goal.bodyWeight, 0.f, 1.f) * 0.5f);
    // The head's forward is read after the body has turned, so a head carried by the body covers
    // just the remaining angle.
    turn(*head, w * std::clamp(goal.headWeight, 0.f, 1.f));
}

}  // namespace engine::Ik
