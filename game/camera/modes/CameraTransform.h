// The camera pose a mode switch blends from: position, rotation and field of
// view with their damping velocities, the time spent and the share of the
// smoothing still applied.
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
}

namespace Game::Character {

struct CameraTransform {
    static constexpr float kFovSmoothTime = 0.05f;  // s
    static constexpr float kDoneSqrDistance = 0.001f;  // m²
    static constexpr float kDoneAngle = 0.001f;        // degrees
    static constexpr float kDoneFov = 0.001f;          // degrees

    engine::Vec3 pos{};
    engine::Quat rot = engine::Quat::identity();
    float fov = 0.f;
    engine::Vec3 posVel{};
    engine::Vec3 rotVel{};
    float fovVel = 0.f;
    float timeout = 0.f;
    float speedRatio = 0.f;

    // Takes the camera's pose as the start of a blend.
    void Set(const engine::Camera& camera);

    // One frame of the blend toward the camera's pose (which the current mode
    // wrote this frame), written back into the camera. True while it runs.
    // A non-positive timeMax counts as elapsed: the smoothing is off.
    bool Interpolate(engine::Camera& camera, float speed, float timeMax);
    bool Interpolate(engine::Camera& camera, float speed, float timeMax, float dt);
};

}  // namespace Game::Character
