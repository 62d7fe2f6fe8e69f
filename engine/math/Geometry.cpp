/*
 * Tests rectangles, boxes and planes for overlap, containment and distance. Rect and Bounds store
 * a position with a size, so the tests first derive the minimum and maximum corners and compare
 * them axis by axis. Growing a box around a point goes through SetMinMax, which turns corners back
 * into centre and half size.
 */
#include "engine/math/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/math/Mathf.h"

namespace engine {

bool Rect::Contains(Vec2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }

bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

namespace {
// Covers the same area with positive sizes: x 5 with width -3 becomes x 2 with width 3.
Rect Upright(Rect r) {
    if (r.width < 0.f) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.f) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
}  // namespace

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return Upright(*this).Overlaps(Upright(other));
}

Rect Rect::Intersect(const Rect& o) const {
    Vec2 lo{std::max(xMin(), o.xMin()), std::max(yMin(), o.yMin())};
    Vec2 hi{std::min(xMax(), o.xMax()), std::min(yMax(), o.yMax())};
    // Raising hi to at least lo keeps the size from going negative. Spans 0..2 and 5..7 give lo 5
    // and hi 2, which becomes 5, so the width is 0.
    return MinMaxRect(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
}

std::string Rect::ToString() const {
    return Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", x, y, width, height);
}

void Bounds::SetMinMax(Vec3 mn, Vec3 mx) {
    // The extents come first because the centre is built from them: 2 and 6 give extent 2 and
    // centre 4.
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

void Bounds::Encapsulate(Vec3 p) { SetMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }

void Bounds::Encapsulate(const Bounds& o) {
    // Both boxes are axis-aligned, so taking in two opposite corners takes in the whole box.
    Encapsulate(o.center - o.extents);
    Encapsulate(o.center + o.extents);
}

void Bounds::Expand(float amount) { extents += Vec3(amount, amount, amount) * 0.5f; }

bool Bounds::Contains(Vec3 p) const {
    Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vec3 Bounds::ClosestPoint(Vec3 p) const { return Mathf::ClosestPointOnBox(p, center, extents); }

float Bounds::SqrDistance(Vec3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

std::string Bounds::ToString() const {
    return Format("Center: {0}, Extents: {1}", center.ToString(), extents.ToString());
}

// Members initialize in declaration order, normal before distance, so the dot product uses the
// normalized normal.
Plane::Plane(Vec3 n, Vec3 point) : normal(n.normalized()), distance(-Vec3::Dot(normal, point)) {}

Plane::Plane(Vec3 n, float d) : normal(n.normalized()), distance(d) {}

Plane::Plane(Vec3 a, Vec3 b, Vec3 c)
    : normal(Vec3::Cross(b - a, c - a).normalized()), distance(-Vec3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vec3::Dot(ray.direction, normal);
    // Solves Dot(normal, origin + direction * t) + distance = 0 for t. From height 10 straight
    // down onto the ground plane, toPlane is -10 and along is -1, so enter is 10.
    const float toPlane = -Vec3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.f)) {
        enter = 0.f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.f;
}

}  // namespace engine
