// Rotations. Euler order (degrees): q = qY * qX * qZ, yaw outermost; angles
// read back in [0, 360). LookRotation of a zero forward is the identity (with
// a warning). `==` is |dot| > 1 - 1e-6.
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/math/Vector.h"

namespace engine {

struct Quat {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quat(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    glm::quat glm() const { return glm::quat(w, x, y, z); }

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quat& operator*=(const Quat& o) { return *this = *this * o; }
    Vec3 operator*(Vec3 v) const;  // rotates v
    bool operator==(const Quat& o) const;

    Vec3 eulerAngles() const;  // degrees, each in [0, 360)
    Quat normalized() const;
    Quat inverse() const { return Inverse(*this); }
    std::string ToString() const;

    static constexpr Quat identity() { return {0.f, 0.f, 0.f, 1.f}; }
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Inverse(const Quat& q);
    static Quat Normalize(const Quat& q) { return q.normalized(); }
    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(const Quat& a, const Quat& b);  // degrees 0..180
    static Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    static Quat Lerp(const Quat& a, const Quat& b, float t);   // normalized lerp, t clamped
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta);
    void ToAngleAxis(float& degrees, Vec3& axis) const;
};

// Affine 4x4 matrices are glm's, column-major; these build them from poses.
using Mat4 = glm::mat4;
Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale);
Vec3 TransformPoint(const Mat4& m, Vec3 p);
Vec3 TransformDirection(const Mat4& m, Vec3 d);  // no translation

}  // namespace engine
