// The geometric values the renderer and cameras speak in: rays, planes,
// axis-aligned boxes and rectangles. They belong to the maths library; until
// it provides them this header carries small compatible stand-ins (the same
// names, fields and meanings), so camera code compiles either way.
#pragma once

#include "engine/math/Vector.h"

#if __has_include("engine/math/Geometry.h")
#include "engine/math/Geometry.h"
#else

#include <algorithm>

namespace engine {

// A rectangle from its minimum corner (x, y) and its size.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect& o) const = default;
};

// An axis-aligned box from its centre and half sizes.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Bounds() = default;
    Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}
    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 mn, Vec3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vec3 p) { SetMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
    void Encapsulate(const Bounds& o) {
        Encapsulate(o.min());
        Encapsulate(o.max());
    }
    bool Contains(Vec3 p) const {
        Vec3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
};

// A half-line; the direction is kept normalized.
struct Ray {
    Vec3 origin;
    Vec3 direction{0.f, 0.f, 1.f};
    Ray() = default;
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with Dot(normal, p) + distance == 0; the normal points to the
// positive side.
struct Plane {
    Vec3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;
    Plane() = default;
    Plane(Vec3 n, Vec3 point) : normal(n.normalized()), distance(-Vec3::Dot(normal, point)) {}
    Plane(Vec3 n, float d) : normal(n.normalized()), distance(d) {}
    float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
    bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.f; }
    bool Raycast(const Ray& ray, float& enter) const {
        float denom = Vec3::Dot(ray.direction, normal);
        float num = -Vec3::Dot(ray.origin, normal) - distance;
        if (std::abs(denom) < 1e-7f) {
            enter = 0.f;
            return false;
        }
        enter = num / denom;
        return enter > 0.f;
    }
};

}  // namespace engine

#endif
