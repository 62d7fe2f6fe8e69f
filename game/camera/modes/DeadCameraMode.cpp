/*
 * Circles the camera around the target while looking down at it. Each Step turns the angle, builds
 * the view direction from it, places the look point along that direction's axes, settles the
 * distance and passes the pose to Apply. The angle, the distance and its damping velocity carry
 * over between frames, so OnActivate has to set them before the first step.
 */
#include "game/camera/modes/DeadCameraMode.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/camera/CameraMath.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/ConfigClasses.h"

namespace Game::Character::Modes {

Config& DeadCameraMode::FindConfig() { return ConfigOf<DeadConfig>(); }

void DeadCameraMode::OnActivate() {
    if (engine::Transform* t = Target.get()) {
        float rx = 0.f, ry = 0.f;
        CameraUtils::Math::ToSpherical(t->forward(), rx, ry);
        // The angle comes in radians and is kept in degrees. Starting from the target's forward
        // puts the camera behind it.
        rotX = rx * engine::Mathf::Rad2Deg;
    }
    targetDistance = Float("Distance", 2.f);
    distanceVel_ = 0.f;
}

void DeadCameraMode::PostUpdate() { Step(engine::Time::deltaTime()); }

void DeadCameraMode::Step(float dt) {
    namespace M = engine::Mathf;
    const engine::Transform* target = Target.get();
    if (!target) return;
    rotX = M::Repeat(rotX + Float("RotationSpeed", 0.5f) * dt, 360.f);
    const float pitch = Float("Angle", 50.f);
    engine::Vec3 dir;  // from the camera toward the look point
    // The pitch is negated because dir points from the camera down to the target: at an Angle of
    // 50 and a distance of 2 the camera stands about 1.53 above the look point.
    CameraUtils::Math::ToCartesian(rotX * M::Deg2Rad, -pitch * M::Deg2Rad, dir);

    const engine::Vec3 ahead = CameraUtils::Math::VectorXZ(dir);
    const engine::Vec3 right = engine::Vec3::Cross(engine::Vec3::up(), ahead);
    const engine::Vec3 off = Vector3("TargetOffset", {});
    cameraTarget = target->position() + right * off.x + engine::Vec3::up() * off.y + ahead * off.z;

    const float distance = Float("Distance", 2.f);
    float wanted = distance;
    CameraCollision* c = collision.get();
    if (Bool("Collision", false) && c) {
        float clearShare = 1.f;
        c->ProcessCollision(cameraTarget, GetTargetHeadPos(), dir, distance, clearShare, wanted);
        // A shorter wanted distance uses the clip time, a longer or equal one the return time, so
        // pulling in and letting out can differ in pace.
        const float smooth = wanted < targetDistance ? c->GetClipSpeed() : c->GetReturnSpeed();
        // A step of no time holds the distance instead of running the damping with a zero dt.
        targetDistance = dt > 0.f ? M::SmoothDamp(targetDistance, wanted, distanceVel_, smooth, M::Infinity, dt)
                                  : targetDistance;
    } else {
        // Without collision the distance follows the configuration at once, undamped.
        targetDistance = distance;
    }
    Apply(cameraTarget - dir * targetDistance, cameraTarget, Float("FOV", 60.f));
}

}  // namespace Game::Character::Modes
