/*
 * Answers where a weighted set of transforms is centred and how far it reaches. Nothing is cached:
 * Center() and Radius() filter the list through IsLive() on each call, so a deactivated or
 * destroyed target stops counting while its entry stays in the list.
 */
#include "engine/render/camera/CameraTargetGroup.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"

namespace engine {

bool CameraTargetGroup::IsLive(const Target& t) {
    const Transform* tr = t.target.get();
    return tr && !tr->IsPendingDestroy() && tr->gameObject().activeInHierarchy() && t.weight > 0.f;
}

void CameraTargetGroup::AddMember(Transform* target, float weight, float radius) {
    if (!target) return;
    targets.push_back({Ref<Transform>(target), weight, radius});
}

// Drops every entry of that transform, since AddMember() accepts duplicates.
void CameraTargetGroup::RemoveMember(const Transform* target) {
    std::erase_if(targets, [&](const Target& t) { return t.target.get() == target; });
}

void CameraTargetGroup::SetFirstTarget(Transform* target) {
    if (targets.empty()) {
        AddMember(target);
        return;
    }
    targets.front().target = Ref<Transform>(target);
}

Transform* CameraTargetGroup::FirstTarget() const { return targets.empty() ? nullptr : targets.front().target.get(); }

bool CameraTargetGroup::HasLiveTargets() const { return std::any_of(targets.begin(), targets.end(), IsLive); }

// Weights 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3.
Vec3 CameraTargetGroup::Center() const {
    Vec3 sum;
    float weights = 0.f;
    for (const Target& t : targets) {
        if (!IsLive(t)) continue;
        sum += t.target->position() * t.weight;
        weights += t.weight;
    }
    return weights > 0.f ? sum / weights : transform().position();
}

// In the same case with radii of 1 the result is max(3 + 1, 1 + 1) = 4.
float CameraTargetGroup::Radius() const {
    const Vec3 c = Center();
    float r = 0.f;
    for (const Target& t : targets) {
        if (IsLive(t)) r = std::max(r, Vec3::Distance(c, t.target->position()) + t.radius);
    }
    return r;
}

}  // namespace engine
