// Camera impulses: a source sends a short decaying shake (an attack landing),
// a listener on a camera adds the summed offset of every running impulse.
//
// Shape of one impulse, t seconds of game time after Generate():
//   offset = velocity x gain x sin(2 pi frequency t) x (1 - t / duration)^2,
// zero from `duration` on. `amplitudeGain` is read when the impulse is
// generated, so a gain of 3 gives 3 times the gain-1 offset at every instant.
// Impulses freeze at time scale 0 with game time.
//
// The listener moves its camera by the change of the summed offset since the
// last frame, not to an absolute pose: it composes with camera effects and
// other code that moves the camera the same way, and once the impulses end
// the camera is back where it would have been without them (no drift). When
// the camera's brain cut the pose this frame the last offset is gone with it,
// so the listener adds the whole offset again. Disabling the listener takes
// its offset back out.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class CameraRigModule;

class CameraImpulseSource : public Behaviour {
public:
    float amplitudeGain = 1.f;
    Vec3 velocity{0.f, -0.2f, 0.f};  // m at gain 1
    float duration = 0.3f;           // s of game time
    float frequency = 8.f;           // Hz

    void Generate();
};

class CameraImpulseListener : public Behaviour {
public:
    float gain = 1.f;
    Vec3 appliedOffset() const { return applied_; }

    // --- the rig module's pass ---
    void Apply(const CameraRigModule& rig, double now, int64_t frame);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 applied_;
};

}  // namespace engine
