// Plain geometric values: screen rectangles, axis-aligned boxes, rays and
// planes, with the containment and intersection tests game code relies on.
#pragma once

#include <string>

#include "engine/math/Vector.h"

namespace engine {

// A rectangle from its minimum corner (x, y) and its size. Two edge rules:
// Contains takes the minimum edges in and leaves the maximum edges out (cells
// of a grid never share a point); ContainsInclusive takes every edge in, which
// the UI uses so that a tap on the border of a button counts. Overlaps is
// strict, so rectangles that only share an edge do not overlap.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vec2 position, Vec2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static constexpr Rect MinMaxRect(Vec2 min, Vec2 max) { return MinMaxRect(min.x, min.y, max.x, max.y); }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 min() const { return {xMin(), yMin()}; }
    constexpr Vec2 max() const { return {xMax(), yMax()}; }

    bool Contains(Vec2 p) const;
    constexpr bool ContainsInclusive(Vec2 p) const {
        return p.x >= xMin() && p.y >= yMin() && p.x <= xMax() && p.y <= yMax();
    }
    bool Overlaps(const Rect& other) const;
    // With `allowInverse`, rectangles of negative width or height are first
    // turned the right way round.
    bool Overlaps(const Rect& other, bool allowInverse) const;
    // The common part; an empty rectangle at the nearest corner when there is none.
    Rect Intersect(const Rect& other) const;
    // A point given in 0..1 of the rectangle, and back (0 across an empty side).
    constexpr Vec2 PointAt(Vec2 normalized) const { return {x + width * normalized.x, y + height * normalized.y}; }
    constexpr Vec2 NormalizedOf(Vec2 p) const {
        return {width != 0.f ? (p.x - x) / width : 0.f, height != 0.f ? (p.y - y) / height : 0.f};
    }
    bool operator==(const Rect& o) const = default;
    std::string ToString() const;
};

// An axis-aligned box from its centre and half sizes.
struct Bounds {
    Vec3 center;
    Vec3 extents;

    Bounds() = default;
    // `size` is the full size, as in the box's editor fields.
    Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 min, Vec3 max);
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);  // grows the full size by `amount` on each axis

    bool Contains(Vec3 p) const;  // faces included
    bool Intersects(const Bounds& other) const;  // touching counts
    Vec3 ClosestPoint(Vec3 p) const;  // p itself when inside
    float SqrDistance(Vec3 p) const;
    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    std::string ToString() const;
};

// A half-line; the direction is kept normalized.
struct Ray {
    Vec3 origin;
    Vec3 direction{0.f, 0.f, 1.f};

    Ray() = default;
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with Dot(normal, p) + distance == 0; the normal is kept
// normalized and points to the positive side.
struct Plane {
    Vec3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;

    Plane() = default;
    Plane(Vec3 normal_, Vec3 point);
    Plane(Vec3 normal_, float distance_);
    Plane(Vec3 a, Vec3 b, Vec3 c);  // clockwise seen from the positive side

    float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
    bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.f; }
    bool SameSide(Vec3 a, Vec3 b) const { return GetSide(a) == GetSide(b); }
    Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
    Plane flipped() const { return Plane(-normal, -distance); }

    // True when the ray meets the plane ahead of its origin; `enter` is the
    // distance along the ray (negative for a plane behind it, 0 when parallel).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
