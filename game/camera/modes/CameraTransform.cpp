/*
 * Eases the view from a stored pose into the one the camera holds. Set records the start and
 * clears the damping state; each Interpolate then reads the camera as the goal, moves the stored
 * pose toward it and writes the result back. The goal is overwritten by that, so the camera has to
 * be posed anew before the next call.
 */
#include "game/camera/modes/CameraTransform.h"

#include <cmath>

#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/camera/CameraMath.h"

namespace Game::Character {

void CameraTransform::Set(const engine::Camera& camera) {
    pos = camera.transform().position();
    rot = camera.transform().rotation();
    fov = camera.fieldOfView;
    posVel = rotVel = {};
    fovVel = 0.f;
    timeout = 0.f;
    speedRatio = 1.f;
}

bool CameraTransform::Interpolate(engine::Camera& camera, float speed, float timeMax) {
    return Interpolate(camera, speed, timeMax, engine::Time::deltaTime());
}

bool CameraTransform::Interpolate(engine::Camera& camera, float speed, float timeMax, float dt) {
    namespace M = engine::Mathf;
    engine::Transform& t = camera.transform();
    const engine::Vec3 camPos = t.position();
    const engine::Quat camRot = t.rotation();
    // Despite its name speed is a smoothing time, so a larger value is slower. It shrinks as time
    // runs out: 0.5 with a ratio of 0.5 gives 0.25 s.
    const float smoothTime = speedRatio * speed;

    pos = M::SmoothDamp(pos, camPos, posVel, smoothTime, M::Infinity, dt);

    const engine::Vec3 cur = rot.eulerAngles(), want = camRot.eulerAngles();
    float out[3];
    float* vel[3] = {&rotVel.x, &rotVel.y, &rotVel.z};
    const float c[3] = {cur.x, cur.y, cur.z}, w[3] = {want.x, want.y, want.z};
    bool finite = true;
    for (int i = 0; i < 3; ++i) {
        // Takes the short way round: from 350 to 10 degrees gives 20, and from 10 to 350 gives
        // 340, which becomes -20.
        float d = M::Repeat(w[i] - c[i], 360.f);
        if (d > 180.f) d -= 360.f;
        out[i] = M::SmoothDamp(c[i], c[i] + d, *vel[i], smoothTime, M::Infinity, dt);
        if (std::isnan(out[i])) finite = false;
    }
    // One angle that is not a number would spoil the whole rotation, so the previous one is kept
    // for this frame.
    if (finite) rot = engine::Quat::Euler(out[0], out[1], out[2]);
    rot = CameraUtils::Math::CorrectRotationUp(rot);

    fov = M::SmoothDamp(fov, camera.fieldOfView, fovVel, kFovSmoothTime, M::Infinity, dt);

    const bool samePos = (pos - camPos).sqrMagnitude() < kDoneSqrDistance;
    const bool sameRot = engine::Quat::Dot(rot, camRot) > 0.999999f || engine::Quat::Angle(rot, camRot) < kDoneAngle;
    // Compared before the write-back below; afterwards the camera would hold fov itself and the
    // test would always pass.
    const bool sameFov = std::fabs(fov - camera.fieldOfView) < kDoneFov;

    timeout += dt;
    if (timeMax > 0.f) {
        const float ratio = timeout / timeMax;
        // Takes effect in the next call, as this one has already used the old ratio: 0.25 s spent
        // of 1 s leaves 0.75.
        speedRatio = ratio < 0.f ? 1.f : 1.f - M::Clamp01(ratio);
    } else {
        speedRatio = 0.f;
    }

    t.SetPosition(pos);
    t.SetRotation(rot);
    camera.fieldOfView = fov;
    return !(samePos && sameRot && sameFov);
}

}  // namespace Game::Character
