/*
 * Plays one timed turn at a time: LookAt stores the end points, duration and callback, and Step
 * advances the turn until its fraction reaches 1. A second LookAt during a turn overwrites the
 * first, whose callback is then dropped.
 */
#include "game/camera/modes/LookAtCameraMode.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/camera/config/ConfigClasses.h"

namespace Game::Character::Modes {

Config& LookAtCameraMode::FindConfig() { return ConfigOf<LookAtConfig>(); }

void LookAtCameraMode::LookAt(engine::Vec3 from, engine::Vec3 to, float time, std::function<void()> finishedCallback) {
    from_ = from;
    to_ = to;
    time_ = time;
    elapsed_ = 0.f;
    turning_ = true;
    callback_ = std::move(finishedCallback);
    cameraTarget = from;
}

void LookAtCameraMode::PostUpdate() { Step(engine::Time::deltaTime()); }

void LookAtCameraMode::Step(float dt) {
    engine::Camera* cam = UnityCamera.get();
    if (!turning_ || !cam) return;
    elapsed_ += dt;
    // A time of 0 or less skips the division and finishes on this step.
    const float t = time_ > 0.f ? engine::Mathf::Clamp01(elapsed_ / time_) : 1.f;
    // Eases both ends: t = 0.25 gives 0.1875 - 0.03125 = 0.156.
    const float s = 3.f * t * t - 2.f * t * t * t;
    engine::Transform& ct = cam->transform();
    const engine::Vec3 eye = ct.position();
    if (Bool("InterpolateTarget", true)) {
        cameraTarget = from_ + (to_ - from_) * s;
        const engine::Vec3 dir = cameraTarget - eye;
        // A look point on the eye has no direction, so the old rotation stays.
        if (dir.sqrMagnitude() > 1e-8f) ct.SetRotation(engine::Quat::LookRotation(dir));
    } else {
        const engine::Vec3 a = from_ - eye, b = to_ - eye;
        if (a.sqrMagnitude() > 1e-8f && b.sqrMagnitude() > 1e-8f)
            ct.SetRotation(engine::Quat::Slerp(engine::Quat::LookRotation(a), engine::Quat::LookRotation(b), s));
        cameraTarget = t >= 1.f ? to_ : from_;
    }
    cam->fieldOfView = Float("FOV", cam->fieldOfView);
    if (t >= 1.f) {
        turning_ = false;
        // The callback is moved out and the state cleared first, so it can start another LookAt
        // without that being wiped.
        std::function<void()> done = std::move(callback_);
        callback_ = nullptr;
        if (done) done();
    }
}

}  // namespace Game::Character::Modes
