/*
 * Sources queue a timed impulse on the rig module, and listeners turn the summed impulses into a
 * position offset each render pass. A listener remembers the offset it last added in applied_, so
 * it can replace or remove it without disturbing other movement.
 */
#include "engine/render/camera/CameraImpulse.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/camera/CameraBrain.h"
#include "engine/time/Time.h"

namespace engine {

void CameraImpulseSource::Generate() {
    CameraRigModule* rig = CameraRigModule::Current();
    if (!rig) return;
    // Written as a negated comparison so that a NaN duration is refused too.
    if (!(duration > 0.f) || !std::isfinite(duration) || !std::isfinite(amplitudeGain)) {
        Log::Once("impulse.bad." + gameObject().name, "CameraImpulseSource on '{}': duration {} or gain {} is not usable",
                  gameObject().name, duration, amplitudeGain);
        return;
    }
    rig->AddImpulse({velocity * amplitudeGain, Time::timeAsDouble(), duration, frequency});
}

void CameraImpulseListener::OnEnable() {
    applied_ = {};
    if (CameraRigModule* rig = CameraRigModule::Current()) rig->Add(*this);
}

void CameraImpulseListener::OnDisable() {
    if (applied_ != Vec3::zero()) transform().SetPosition(transform().position() - applied_);
    applied_ = {};
    if (CameraRigModule* rig = CameraRigModule::Current()) rig->Remove(*this);
}

void CameraImpulseListener::Apply(const CameraRigModule& rig, double now, int64_t frame) {
    const CameraBrain* brain = GetComponent<CameraBrain>();
    if (brain && brain->lastCutFrame() == frame) applied_ = {};  // the cut wrote a pose without it
    const Vec3 offset = rig.ImpulseOffset(now) * gain;
    const Vec3 change = offset - applied_;
    // Only the difference is added: going from an offset of 0.2 to 0.5 moves the camera by 0.3.
    if (change.x != 0.f || change.y != 0.f || change.z != 0.f) transform().SetPosition(transform().position() + change);
    applied_ = offset;
}

}  // namespace engine
