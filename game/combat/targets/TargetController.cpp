/*
 * Counts down between scans, then filters the colliders in range by angle, line of sight, tag and
 * distance before picking the nearest. visibleTargets and visibleTargetsDist are parallel lists: a
 * scan clears and fills them together, so one index serves both. Between scans the results stay as
 * the last scan left them, and the two direction helpers touch none of this state.
 */
#include "game/combat/targets/TargetController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Game::Combat {

void TargetController::Start() { delay = kScanDelay; }

void TargetController::FixedUpdate() {
    if (delay > 0.f) {
        delay -= kDelayStep;
        return;
    }
    FindVisibleTargets();
    delay = kScanDelay;
}

bool TargetController::HasTargetTag(const engine::GameObject& object) const {
    return std::find(targetTags.begin(), targetTags.end(), object.tag) != targetTags.end();
}

void TargetController::FindVisibleTargets() {
    visibleTargets.clear();
    visibleTargetsDist.clear();
    visibleTargetsEnemy.clear();
    const engine::Vec3 origin = transform().position();
    const engine::Vec3 forward = transform().forward();
    for (engine::Collider* collider : engine::Physics::OverlapSphere(origin, viewRadius, targetMask)) {
        engine::Transform& candidate = collider->transform();
        const engine::Vec3 toTarget = candidate.position() - origin;
        const engine::Vec3 direction = toTarget.normalized();
        // Half the cone lies on each side of forward: a viewAngle of 90 admits angles below 45,
        // and 45 itself is out.
        if (engine::Vec3::Angle(forward, direction) >= viewAngle / 2.f) continue;
        const float distance = toTarget.magnitude();
        // The ray ends at the candidate's distance, so an obstacle standing behind it does not
        // hide it.
        if (engine::Physics::Raycast(origin, direction, distance, obstacleMask)) continue;
        if (!HasTargetTag(candidate.gameObject()) || distance <= minDistToTarget) continue;
        visibleTargets.emplace_back(&candidate);
        visibleTargetsDist.push_back(distance);
    }
    ClosestTarget();
}

void TargetController::ClosestTarget() {
    if (visibleTargets.empty()) {
        closestTargetIndex = -1;
        currentTarget = {};
        currentEnemyTarget = {};
        return;
    }
    // Distances {7, 3, 5} give index 1; of equal distances the one found first wins.
    closestTargetIndex = int(std::min_element(visibleTargetsDist.begin(), visibleTargetsDist.end()) -
                             visibleTargetsDist.begin());
    engine::Transform* chosen = visibleTargets[size_t(closestTargetIndex)].get();
    if (!chosen) return;
    if (chosen->gameObject().tag == "Enemy") {
        currentEnemyTarget = engine::Ref<engine::Transform>(chosen);
        return;
    }
    currentTarget = engine::Ref<engine::Transform>(chosen);
    currentEnemyTarget = {};
}

int TargetController::TargetDirection(engine::Vec3 v) const {
    // With forward +z and up +y, a `v` of +x gives +1 and -x gives -1; straight ahead or behind
    // gives 0.
    const float side = engine::Vec3::Dot(engine::Vec3::Cross(transform().forward(), v), transform().up());
    return side > 0.f ? 1 : (side < 0.f ? -1 : 0);
}

engine::Vec3 TargetController::DirFromAngle(float angleInDegree, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegree += transform().eulerAngles().y;
    const float a = angleInDegree * engine::Mathf::Deg2Rad;
    // Angle 0 points along +z, hence sine in x: a yaw of 30 plus a local 60 makes 90, which is {1,
    // 0, 0}.
    return {std::sin(a), 0.f, std::cos(a)};
}

}  // namespace Game::Combat
