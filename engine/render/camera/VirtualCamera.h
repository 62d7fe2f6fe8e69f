// A camera placement the rig can cut to: a priority, a lens, and where it
// stands and looks. The CameraBrain on the rendering camera copies the live
// virtual camera of highest priority (see CameraBrain.h). A virtual camera is
// live while it is enabled on an active object.
//
// Pose: with `follow` set, the followed target's position (a target group's
// centre when the transform carries a CameraTargetGroup) plus `followOffset`
// in world axes; otherwise its own position. With `lookAt` set it faces that
// target (a group's centre likewise) with world up; otherwise it keeps its
// own rotation. A destroyed follow or look-at target counts as unset.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {

struct LensSettings {
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
};

class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    LensSettings lens;
    Ref<Transform> follow;
    Vec3 followOffset;
    Ref<Transform> lookAt;

    struct State {
        Vec3 position;
        Quat rotation;
        LensSettings lens;
    };
    State CurrentState() const;
    bool IsLive() const { return isActiveAndEnabled() && !IsPendingDestroy(); }
    // Rises each time a virtual camera goes live: the newest wins a tie.
    uint64_t liveSince() const { return liveSince_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t liveSince_ = 0;
};

}  // namespace engine
