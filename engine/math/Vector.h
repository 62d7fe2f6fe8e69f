// Engine-style vectors (left-handed: x right, y up, z forward) over plain
// floats, convertible to and from glm. `==` is approximate (squared
// difference < 1e-10), as game code expects; `normalized` of a vector shorter
// than 1e-5 is zero.
#pragma once

#include <cmath>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Two floats, zero by default, passed by value. Operators return new values and do no range
// checks, so a zero divisor or an overflow yields infinity or NaN that carries on through later
// arithmetic.
struct Vec2 {
    float x = 0.f, y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    explicit Vec2(const glm::vec2& v) : x(v.x), y(v.y) {}
    // Sharing the name with the glm namespace is fine: lookup of a name before :: skips functions.
    glm::vec2 glm() const { return {x, y}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Two vectors match when closer than 1e-5. Such a match does not carry over: a can equal b and
    // b equal c while a and c differ, so do not use it for hashing or sorted keys.
    bool operator==(Vec2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Any index but 0 gives y, without a check.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec2 normalized() const {
        float m = magnitude();
        // A NaN length also fails this test and gives zero. Callers that need a direction must
        // handle a zero result.
        return m > 1e-5f ? *this / m : Vec2{};
    }
    std::string ToString() const;

    static constexpr Vec2 zero() { return {0.f, 0.f}; }
    static constexpr Vec2 one() { return {1.f, 1.f}; }
    static constexpr Vec2 up() { return {0.f, 1.f}; }
    static constexpr Vec2 right() { return {1.f, 0.f}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t);
    static Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Angle(Vec2 from, Vec2 to);
    static float SignedAngle(Vec2 from, Vec2 to);
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
    // maxLength is expected to be zero or more, as the test uses its square and would lose a minus
    // sign.
    static Vec2 ClampMagnitude(Vec2 v, float maxLength);
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// Positions, directions and scales share this type. NavMesh.cpp hands the address of x to Detour
// as a float array and hashes vertices as raw bytes, so x, y and z must stay adjacent, in this
// order and without other fields.
struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 passes wherever a Vec3 is expected, with z 0.
    constexpr Vec3(Vec2 v, float z_ = 0.f) : x(v.x), y(v.y), z(z_) {}
    explicit Vec3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
    glm::vec3 glm() const { return {x, y, z}; }
    constexpr Vec2 xy() const { return {x, y}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(Vec3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Indices other than 0 and 1 give z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vec3{};
    }
    void Normalize() { *this = normalized(); }
    std::string ToString() const;

    static constexpr Vec3 zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vec3 one() { return {1.f, 1.f, 1.f}; }
    static constexpr Vec3 up() { return {0.f, 1.f, 0.f}; }
    static constexpr Vec3 down() { return {0.f, -1.f, 0.f}; }
    static constexpr Vec3 right() { return {1.f, 0.f, 0.f}; }
    static constexpr Vec3 left() { return {-1.f, 0.f, 0.f}; }
    static constexpr Vec3 forward() { return {0.f, 0.f, 1.f}; }
    static constexpr Vec3 back() { return {0.f, 0.f, -1.f}; }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, zero when they are parallel. right x up gives forward;
    // swapping the inputs flips the sign.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t);           // t clamped to 0..1
    // t is used as it comes: 2 gives the point as far beyond b as b is from a.
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
    // Turns the direction at an even rate and blends the length linearly; t is clamped. An input
    // shorter than 1e-6 has no usable direction and gets a straight blend.
    static Vec3 Slerp(Vec3 a, Vec3 b, float t);
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
    // The turn limit is in radians, unlike the degrees of Angle, and length has its own limit.
    static Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta);
    // Zero when onNormal is tiny, so ProjectOnPlane then returns v unchanged.
    static Vec3 Project(Vec3 v, Vec3 onNormal);
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 Reflect(Vec3 dir, Vec3 normal);
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);
    static Vec3 Min(Vec3 a, Vec3 b);
    static Vec3 Max(Vec3 a, Vec3 b);
    // Degrees 0..180; 0 when either vector is tiny.
    static float Angle(Vec3 from, Vec3 to);
    // Degrees -180..180, signed about `axis`.
    static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Carries four floats to and from glm with the same tolerant comparison; it has no arithmetic.
struct Vec4 {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Vec4(const glm::vec4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    glm::vec4 glm() const { return {x, y, z, w}; }
    bool operator==(const Vec4& o) const {
        float dx = x - o.x, dy = y - o.y, dz = z - o.z, dw = w - o.w;
        return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10f;
    }
};

// Colour as floats 0..1 with alpha.
struct Color {
    // Alpha defaults to 1, so a default Color is opaque black.
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha counts as well. One 8-bit step is about 0.0039, far above the 1e-5 tolerance, so
    // neighbouring byte colours differ.
    bool operator==(const Color& o) const {
        float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
    // Scales alpha too and does not clamp: white times 2 is 2 in each channel.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color Lerp(Color a, Color b, float t);
    // "#RRGGBB" or "#RRGGBBAA"; false and leaves `out` alone when malformed.
    static bool FromHtml(std::string_view text, Color& out);
    std::string ToString() const;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not (1, 1, 0), so it does not equal a parsed #FFFF00.
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace engine
