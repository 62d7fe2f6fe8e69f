/*
 * Works out a virtual camera's pose on demand from its targets, and registers the camera with the
 * current rig module while it is enabled.
 */
#include "engine/render/camera/VirtualCamera.h"

#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/CameraBrain.h"
#include "engine/render/camera/CameraTargetGroup.h"

namespace engine {

namespace {

// A target's point: a group's centre, else its position; null when unset or gone.
const Transform* Aim(const Ref<Transform>& ref, Vec3& point) {
    const Transform* t = ref.get();
    // `point` stays unwritten on null, so callers must test the result.
    if (!t || t->IsPendingDestroy()) return nullptr;
    const auto* group = t->GetComponent<CameraTargetGroup>();
    point = group ? group->Center() : t->position();
    return t;
}

}  // namespace

VirtualCamera::State VirtualCamera::CurrentState() const {
    State s{transform().position(), transform().rotation(), lens};
    Vec3 point;
    // Position comes first because the look direction starts from it: a target at (0, 0, 10) with
    // offset (0, 5, -8) gives (0, 5, 2).
    if (Aim(follow, point)) s.position = point + followOffset;
    if (Aim(lookAt, point)) {
        const Vec3 dir = point - s.position;
        // Closer than 0.01 mm there is no usable direction, so the own rotation stays.
        if (dir.sqrMagnitude() > 1e-10f) s.rotation = Quat::LookRotation(dir);
    }
    return s;
}

void VirtualCamera::OnEnable() {
    if (CameraRigModule* rig = CameraRigModule::Current()) {
        // Stamped before Add(), so the rig receives the camera with its new stamp.
        liveSince_ = rig->NextLiveStamp();
        rig->Add(*this);
    }
}

void VirtualCamera::OnDisable() {
    if (CameraRigModule* rig = CameraRigModule::Current()) rig->Remove(*this);
}

}  // namespace engine
