/*
 * Keeps the point lists behind lines and trails and computes the world boxes around them. A line
 * holds the points game code gives it; a trail builds its own list, one Advance() per frame,
 * oldest point first. Both enter and leave the render module's lists through Join().
 */
#include "engine/render/drawables/LineRenderer.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"

namespace engine {

void LineRenderer::Join(bool join) {
    if (join) {
        RenderModule::Current().lineRenderers().Add(*this);
    } else {
        RenderList<LineRenderer>::Remove(*this);
    }
}

void LineRenderer::SetPositionCount(int count) {
    // A count of -3 becomes 0; a smaller count cuts points off the end and the others keep their
    // values.
    int n = std::clamp(count, 0, kMaxPositions);
    if (n != count) Log::Warning("LineRenderer on '{}': position count {} clamped to {}", gameObject().name, count, n);
    positions_.resize(size_t(n));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer on '{}': position {} is outside 0..{}", gameObject().name, index, positionCount() - 1);
        return;
    }
    positions_[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3::zero();
    return positions_[size_t(index)];
}

void LineRenderer::SetPositions(std::vector<Vec3> points) {
    if (int(points.size()) > kMaxPositions) {
        Log::Warning("LineRenderer on '{}': {} points clamped to {}", gameObject().name, points.size(), kMaxPositions);
        points.resize(size_t(kMaxPositions));
    }
    positions_ = std::move(points);
}

Vec3 LineRenderer::WorldPoint(int index) const {
    Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Bounds(transform().position(), Vec3::zero());
    // Seeded with the first point, so the world origin is not pulled into the box.
    Bounds b(WorldPoint(0), Vec3::zero());
    for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPoint(i));
    // The ribbon turns with the camera, so half its wider end is added on every axis: widths 0.2
    // and 0.4 at multiplier 1 add 0.2.
    float w = std::max(startWidth, endWidth) * widthMultiplier;
    b.extents += Vec3(w, w, w) * 0.5f;
    return b;
}

void TrailRenderer::Join(bool join) {
    if (join) {
        RenderModule::Current().trailRenderers().Add(*this);
    } else {
        RenderList<TrailRenderer>::Remove(*this);
    }
}

Vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3::zero();
    return points_[size_t(index)].position;
}

void TrailRenderer::Advance(float now) {
    // A point added at 10 with `time` 5 goes once `now` reaches 15. Expiry runs first, so the
    // distance below is measured from a point that is still kept.
    std::erase_if(points_, [&](const Point& p) { return now - p.time >= time; });
    if (emitting) {
        Vec3 here = transform().position();
        if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance) {
            points_.push_back({here, now});
        }
    }
    // An emitting trail has a point here on every call, because an empty list takes the current
    // position; autodestruct thus fires only with `emitting` off. `hadPoints_` spares a trail that
    // has not started yet.
    if (!points_.empty()) hadPoints_ = true;
    if (autodestruct && hadPoints_ && points_.empty()) Object::Destroy(&gameObject());
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Bounds(transform().position(), Vec3::zero());
    Bounds b(points_[0].position, Vec3::zero());
    for (const Point& p : points_) b.Encapsulate(p.position);
    float w = std::max(startWidth, endWidth) * widthMultiplier;
    b.extents += Vec3(w, w, w) * 0.5f;
    return b;
}

}  // namespace engine
