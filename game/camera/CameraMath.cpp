/*
 * Converts directions to angles and back, and strips the height from vectors and the roll from
 * rotations.
 */
#include "game/camera/CameraMath.h"

#include <cmath>

namespace Game::CameraUtils {

using engine::Vec3;

void Math::ToSpherical(Vec3 dir, float& rotX, float& rotZ) {
    // atan2 needs no unit length and copes with zero arguments; (1, 0, 0) gives rotX = pi/2 and
    // rotZ = 0.
    rotX = std::atan2(dir.x, dir.z);
    rotZ = std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
}

void Math::ToCartesian(float rotX, float rotZ, Vec3& dir) {
    dir = {std::sin(rotX) * std::cos(rotZ), std::sin(rotZ), std::cos(rotX) * std::cos(rotZ)};
}

Vec3 Math::VectorXZ(Vec3 v) {
    const Vec3 flat{v.x, 0.f, v.z};
    const float length = flat.magnitude();
    return length < 0.00001f ? Vec3{} : flat / length;
}

engine::Quat Math::CorrectRotationUp(const engine::Quat& rotation) {
    const Vec3 forward = rotation * Vec3::forward();
    return engine::Quat::LookRotation(forward, Vec3::up());
}

}  // namespace Game::CameraUtils
