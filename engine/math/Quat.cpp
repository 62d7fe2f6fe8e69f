/*
 * Builds rotations from axes, Euler angles and directions, blends them, and turns them back into
 * angles or matrices. A quaternion and its negation are the same rotation, which is why
 * comparisons take the absolute dot product and blends may flip one input to take the shorter way.
 * Input without a usable direction or length mostly falls back to the identity, so that no
 * division by zero spreads NaN.
 */
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// fmod keeps the sign, so -30 becomes 330. A tiny negative angle can round up to 360 when 360 is
// added, and the last test brings that back to 0.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r;
}

// Quaternion from an orthonormal basis given as columns (right, up, forward).
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // In each branch s is four times the component worked out directly, and the branches choose
    // one that is not near zero since the rest are divided by s. A half turn about up has trace
    // -1, where the first formula would divide by 0; the m11 branch has s = 4 and y = 1.
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}
}  // namespace

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 qv{x, y, z};
    // Holds for a unit quaternion only, as nothing here divides by its length. The doubled cross
    // product is shared by both terms of the formula.
    Vec3 t = Vec3::Cross(qv, v) * 2.f;
    return v + t * w + Vec3::Cross(qv, t);
}

// For unit quaternions this tolerance treats rotations up to about 0.16 degrees apart as equal.
bool Quat::operator==(const Quat& o) const { return std::fabs(Dot(*this, o)) > 1.f - 1e-6f; }

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Dividing the conjugate by the squared length makes this a true inverse for quaternions that are
// not unit length too.
Quat Quat::Inverse(const Quat& q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n < 1e-20f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

std::string Quat::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z), static_cast<double>(w));
    return buf;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.f) return identity();
    // A quaternion holds half the angle: 90 degrees about up gives y and w of about 0.7071.
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float ex, float ey, float ez) {
    // The rightmost factor acts first: z, then x, then y. eulerAngles takes the angles apart in
    // this same order, so the two must change together.
    return AngleAxis(ey, Vec3::up()) * AngleAxis(ex, Vec3::right()) * AngleAxis(ez, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Elements of the rotation matrix, named by row and column. For the order used in Euler, -m12
    // is the sine of x, m02 / m22 the tangent of y and m10 / m11 the tangent of z.
    float m02 = 2.f * (q.x * q.z + q.w * q.y);
    float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
    float m10 = 2.f * (q.x * q.y + q.w * q.z);
    float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
    float m12 = 2.f * (q.y * q.z - q.w * q.x);
    float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
    float m20 = 2.f * (q.x * q.z - q.w * q.y);
    float sx = std::clamp(-m12, -1.f, 1.f);
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // With x near 90 or -90, y and z turn about the same axis and only their combination can
        // be recovered. All of it goes to y: angles (90, 30, 10) read back as (90, 20, 0).
        ay = std::atan2(-m20, m00);
        az = 0.f;
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.f) {
        Log::Once("LookRotation.zero", "LookRotation: viewing vector is zero");
        return identity();
    }
    Vec3 r = Vec3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // forward parallel to up: turn the z axis onto forward
        return FromToRotation(Vec3::forward(), f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so their cross product needs no normalizing. It
    // replaces the given `up`, which need not be at right angles to forward.
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.f || b.sqrMagnitude() == 0.f) return identity();
    float d = Vec3::Dot(a, b);
    if (d > 1.f - 1e-7f) return identity();
    if (d < -1.f + 1e-7f) {
        // Opposite directions have a zero cross product and so no axis of their own; any
        // perpendicular one will do. Right serves as the helper unless `a` lies along it, then up
        // does.
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
        return AngleAxis(180.f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // For an angle A between them, the cross product has length sin A and w is 1 + cos A.
    // Normalizing that yields the sine and cosine of A / 2 without calling any trigonometry.
    return Quat{c.x, c.y, c.z, 1.f + d}.normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
    // Nearly equal rotations give exactly 0, which RotateTowards relies on to avoid dividing by
    // the angle.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRadToDeg;
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = Dot(a, b);
    // A negative dot product means the blend would go the long way round; negating b keeps the
    // rotation but shortens the path.
    if (d < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs sin(theta) approaches zero and the weights below would lose their
    // precision, so a straight blend is used.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(std::min(d, 1.f));
    float s = std::sin(theta);
    float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, std::clamp(t, 0.f, 1.f)); }

Quat Quat::Lerp(const Quat& a, const Quat& b0, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // Takes the shorter way as Slerp does, but blends the components in a straight line, so the
    // turning speed is not even across t.
    Quat b = Dot(a, b0) < 0.f ? Quat{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // The share of the turn to make: 30 of 90 degrees is t = 1/3. Only the upper end is limited,
    // so a negative maxDegreesDelta turns away from `to`.
    return SlerpUnclamped(from, to, std::min(1.f, maxDegreesDelta / angle));
}

void Quat::ToAngleAxis(float& degrees, Vec3& axis) const {
    Quat q = normalized();
    // Making w non-negative keeps the angle within 0..180 degrees. Near zero the axis is
    // undefined, and right stands in for it below.
    if (q.w < 0.f) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.f * std::acos(std::clamp(q.w, -1.f, 1.f)) * kRadToDeg;
    float s = std::sqrt(std::max(0.f, 1.f - q.w * q.w));
    axis = s < 1e-6f ? Vec3::right() : Vec3{q.x / s, q.y / s, q.z / s};
}

Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.f), position.glm());
    // Each glm call multiplies on the right, so a point is scaled first, then rotated, then moved.
    m = m * glm::mat4_cast(rotation.glm());
    return glm::scale(m, scale.glm());
}

Vec3 TransformPoint(const Mat4& m, Vec3 p) { return Vec3(glm::vec3(m * glm::vec4(p.glm(), 1.f))); }
// The fourth component 0 drops the translation, but scale still applies, so the length may change.
Vec3 TransformDirection(const Mat4& m, Vec3 d) { return Vec3(glm::vec3(m * glm::vec4(d.glm(), 0.f))); }

}  // namespace engine
