/*
 * Places the view at the target's head: Step first settles the angles, from the target's forward
 * or from the rotate input, then clamps the pitch, updates the target's visibility and passes eye
 * and look point to Apply. The hidden_ flag records what ShowTarget last applied, which lets Step
 * ask for it every frame and lets OnDeactivate undo it.
 */
#include "game/camera/modes/FPSCameraMode.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/camera/CameraMath.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/camera/utils/DebugUtils.h"

namespace Game::Character::Modes {

Config& FPSCameraMode::FindConfig() { return ConfigOf<FPSConfig>(); }

void FPSCameraMode::OnActivate() {
    activateTime = 0.f;
    if (engine::Transform* t = Target.get()) CameraUtils::Math::ToSpherical(t->forward(), rotX, rotY);
}

void FPSCameraMode::OnDeactivate() { ShowTarget(true); }

void FPSCameraMode::ShowTarget(bool show) {
    engine::Transform* t = Target.get();
    // Renderers are walked only on a change: show = true with hidden_ = false already matches and
    // returns.
    if (!t || hidden_ == !show) return;
    CameraUtils::Debug::SetVisible(&t->gameObject(), show, true);
    hidden_ = !show;
}

void FPSCameraMode::PostUpdate() { Step(engine::Time::deltaTime()); }

void FPSCameraMode::Step(float dt) {
    namespace M = engine::Mathf;
    engine::Transform* target = Target.get();
    if (!target) return;
    activateTime += dt;
    if (activateTime <= kFollowForwardTime) {
        CameraUtils::Math::ToSpherical(target->forward(), rotX, rotY);
    } else {
        const engine::Vec2 rotate = RotateInput();
        rotX += rotate.x * kRotationScale * Float("RotationSpeedX", 8.f);
        rotY += rotate.y * kRotationScale * Float("RotationSpeedY", 5.f);
    }
    const float lo = Float("RotationYMin", -80.f) * M::Deg2Rad, hi = Float("RotationYMax", 80.f) * M::Deg2Rad;
    // Min and Max order the limits, so a configuration with the two swapped still gives a valid
    // range.
    rotY = M::Clamp(rotY, M::Min(lo, hi), M::Max(lo, hi));
    ShowTarget(!Bool("HideTarget", true));

    const engine::Vec3 eye = GetTargetHeadPos() + Vector3("TargetOffset", {});
    engine::Vec3 dir;
    CameraUtils::Math::ToCartesian(rotX, rotY, dir);
    cameraTarget = eye + dir;
    Apply(eye, cameraTarget, Float("FOV", 60.f));
}

}  // namespace Game::Character::Modes
