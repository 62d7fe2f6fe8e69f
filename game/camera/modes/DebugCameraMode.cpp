/*
 * Flies the camera freely: Step adds mouse movement to the yaw and pitch in rotX and rotY, builds
 * a forward vector from them, shifts the position by the held keys and passes position and look
 * point to Apply. OnActivate reads both angles from the camera's present direction, so the flight
 * starts from the view already on screen. The two fields hold degrees, while the spherical helpers
 * work in radians, hence the conversions on both sides.
 */
#include "game/camera/modes/DebugCameraMode.h"

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/camera/CameraMath.h"
#include "game/camera/CursorLocking.h"
#include "game/camera/config/ConfigClasses.h"

namespace Game::Character::Modes {

namespace {
constexpr float kPitchLimit = 89.f;  // degrees
}

Config& DebugCameraMode::FindConfig() { return ConfigOf<DebugConfig>(); }

void DebugCameraMode::OnActivate() {
    if (engine::Camera* cam = UnityCamera.get()) {
        float rx = 0.f, ry = 0.f;
        CameraUtils::Math::ToSpherical(cam->transform().forward(), rx, ry);
        rotX = rx * engine::Mathf::Rad2Deg;
        rotY = ry * engine::Mathf::Rad2Deg;
    }
}

void DebugCameraMode::PostUpdate() { Step(engine::Time::deltaTime()); }

void DebugCameraMode::Step(float dt) {
    namespace M = engine::Mathf;
    using engine::Input;
    using engine::KeyCode;
    engine::Camera* cam = UnityCamera.get();
    if (!cam) return;
    if (CameraUtils::CursorLocking::IsLocked() && !disableInput) {
        rotX += Input::GetAxis("Mouse X") * Float("RotationSpeedX", 8.f);
        // Stopping short of 90 degrees keeps forward off the vertical, where its cross product
        // with up would vanish.
        rotY = M::Clamp(rotY + Input::GetAxis("Mouse Y") * Float("RotationSpeedY", 5.f), -kPitchLimit, kPitchLimit);
    }
    engine::Vec3 forward;
    CameraUtils::Math::ToCartesian(rotX * M::Deg2Rad, rotY * M::Deg2Rad, forward);
    const engine::Vec3 right = CameraUtils::Math::VectorXZ(engine::Vec3::Cross(engine::Vec3::up(), forward));
    engine::Vec3 move{};
    if (!disableInput) {
        if (Input::GetKey(KeyCode::W)) move = move + forward;
        if (Input::GetKey(KeyCode::S)) move = move - forward;
        if (Input::GetKey(KeyCode::D)) move = move + right;
        if (Input::GetKey(KeyCode::A)) move = move - right;
    }
    // With the default 0.5 one held key gives 0.5 × 10 = 5 m/s, or 0.1 m in a 0.02 s frame.
    const engine::Vec3 pos = cam->transform().position() + move * (Float("MoveSpeed", 0.5f) * kMoveScale * dt);
    cameraTarget = pos + forward;
    Apply(pos, cameraTarget, Float("FOV", 60.f));
}

}  // namespace Game::Character::Modes
