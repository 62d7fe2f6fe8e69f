/*
 * Value-only vector and colour operations: interpolation, angles, limited steps, projection,
 * parsing and text. The angle functions return degrees, while RotateTowards takes radians. Cosines
 * are clamped to -1..1 before acos, because a rounding excess would give NaN. RotateTowards builds
 * on Slerp and MoveTowards, and ProjectOnPlane on Project, so a threshold changed in one shows in
 * the other.
 */
#include "engine/math/Vector.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
float Clamp01f(float t) { return std::clamp(t, 0.f, 1.f); }
std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string Vec2::ToString() const { return "(" + Fixed(x) + ", " + Fixed(y) + ")"; }

Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01f(t);
    return a + (b - a) * t;
}

float Vec2::Angle(Vec2 from, Vec2 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.f;
    return std::acos(std::clamp(Dot(from, to) / d, -1.f, 1.f)) * kRadToDeg;
}

float Vec2::SignedAngle(Vec2 from, Vec2 to) {
    float a = Angle(from, to);
    // The 2D cross product gives the sign: (1, 0) to (0, 1) is +90, the reverse -90. A zero cross
    // product counts as positive.
    return (from.x * to.y - from.y * to.x) >= 0.f ? a : -a;
}

Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float m = d.magnitude();
    // The zero test matters for a negative maxDelta, where the first test fails and d / m would
    // divide by zero.
    if (m <= maxDelta || m == 0.f) return target;
    return current + d / m * maxDelta;
}

Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
    float m2 = v.sqrMagnitude();
    if (m2 > maxLength * maxLength) return v / std::sqrt(m2) * maxLength;
    return v;
}

std::string Vec3::ToString() const { return "(" + Fixed(x) + ", " + Fixed(y) + ", " + Fixed(z) + ")"; }

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01f(t)); }
Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01f(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vec3 na = a / ma, nb = b / mb;
    float dot = std::clamp(Dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot) * t;
    // What is left of nb after removing its part along na, so na and rel span the plane of the
    // turn.
    Vec3 rel = (nb - na * dot);
    // At 0 or 180 degrees nothing is left to normalise. The 0.9 test picks an axis that na is not
    // close to, so the cross product cannot vanish.
    if (rel.sqrMagnitude() < 1e-12f) {
        // parallel or opposite: pick any perpendicular axis
        rel = std::fabs(na.x) < 0.9f ? Cross(na, Vec3::right()) : Cross(na, Vec3::up());
    }
    rel = rel.normalized();
    Vec3 dir = na * std::cos(theta) + rel * std::sin(theta);
    // Length is blended linearly, apart from direction: lengths 2 and 4 at t 0.5 give 3.
    return dir * (ma + (mb - ma) * t);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.f) return target;
    return current + d / m * maxDelta;
}

Vec3 Vec3::RotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float mc = current.magnitude(), mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = std::acos(std::clamp(Dot(current / mc, target / mt), -1.f, 1.f));
    // Length moves by its own limit, whatever the turn does: from 1 towards 5 with a limit of 2 it
    // becomes 3.
    float mag = mc + std::clamp(mt - mc, -maxMagnitudeDelta, maxMagnitudeDelta);
    if (angle <= maxRadiansDelta || angle < 1e-6f) return target / mt * mag;
    float t = maxRadiansDelta / angle;
    return Slerp(current / mc, target / mt, t).normalized() * mag;
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
    float m2 = onNormal.sqrMagnitude();
    if (m2 < 1e-15f) return zero();
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0) is
    // 6 / 4 times it, (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / m2);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

// normal must have unit length. (1, -1, 0) against up has dot -1 and comes back as (1, 1, 0).
Vec3 Vec3::Reflect(Vec3 dir, Vec3 normal) { return dir - normal * (2.f * Dot(dir, normal)); }

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    float m2 = v.sqrMagnitude();
    if (m2 > maxLength * maxLength) return v / std::sqrt(m2) * maxLength;
    return v;
}

Vec3 Vec3::Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Vec3::Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

float Vec3::Angle(Vec3 from, Vec3 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.f;
    return std::acos(std::clamp(Dot(from, to) / d, -1.f, 1.f)) * kRadToDeg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.f ? -a : a;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Clamp01f(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::FromHtml(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#') return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1 for the six-digit form, whose loop fills only the first three entries.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = text[i * 2 + k];
            int d = (ch >= '0' && ch <= '9') ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c[i] = v / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::string Color::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r), static_cast<double>(g),
                  static_cast<double>(b), static_cast<double>(a));
    return buf;
}

}  // namespace engine
