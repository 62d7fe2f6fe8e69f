// A weighted group of targets for the camera rig to follow or look at: a
// virtual camera given this group's transform aims at the group's centre.
// Targets are kept in order; the first is settable (the hero, once spawned).
// A target is live while it exists, is not being destroyed, is active in the
// hierarchy and has a weight above 0; the centre is the weighted mean of the
// live targets' positions, or the group's own position when none is live.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {

class CameraTargetGroup : public Behaviour {
public:
    struct Target {
        Ref<Transform> target;
        float weight = 1.f;
        float radius = 0.f;  // m, how much room the target takes around its position
    };
    std::vector<Target> targets;

    void AddMember(Transform* target, float weight = 1.f, float radius = 0.f);
    void RemoveMember(const Transform* target);
    // Replaces the first target (adds it to an empty group), keeping its
    // weight and radius.
    void SetFirstTarget(Transform* target);
    Transform* FirstTarget() const;

    bool HasLiveTargets() const;
    Vec3 Center() const;
    // The radius of a sphere about Center() holding every live target with
    // its own radius (0 when none is live).
    float Radius() const;

    static bool IsLive(const Target& t);
};

}  // namespace engine
