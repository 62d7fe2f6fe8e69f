// Angle and vector helpers of the camera code. Angles of ToSpherical and
// ToCartesian are radians: rotX about the vertical axis from +z, rotZ the
// elevation.
#pragma once

#include <utility>

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace Game::CameraUtils {

class Math {
public:
    static void ToSpherical(engine::Vec3 dir, float& rotX, float& rotZ);
    static void ToCartesian(float rotX, float rotZ, engine::Vec3& dir);
    // The unit vector of (v.x, 0, v.z); zero when shorter than 0.00001.
    static engine::Vec3 VectorXZ(engine::Vec3 v);
    // Looks along the rotation's forward with the world up (no roll).
    static engine::Quat CorrectRotationUp(const engine::Quat& rotation);
    static float Sqr(float x) { return x * x; }
    template <class T>
    static void Swap(T& a, T& b) { std::swap(a, b); }
};

}  // namespace Game::CameraUtils
