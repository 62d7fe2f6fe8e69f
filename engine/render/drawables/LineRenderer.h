// Lines drawn as camera-facing ribbons: a LineRenderer draws the points it is
// given (in world space or in its object's space), a TrailRenderer leaves the
// path its object moved along over the last `time` seconds.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    // A guard against runaway loops; ropes and routes use a few hundred.
    static constexpr int kMaxPositions = 65536;

    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.f, endWidth = 1.f, widthMultiplier = 1.f;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return int(positions_.size()); }
    // New points start at the origin; the count is clamped to 0..kMaxPositions.
    void SetPositionCount(int count);
    // Out of range: ignored (GetPosition reads zero), with a warning.
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points);
    const std::vector<Vec3>& positions() const { return positions_; }

    // Point i in world space.
    Vec3 WorldPoint(int index) const;
    Bounds bounds() const override;

protected:
    void Join(bool join) override;

private:
    std::vector<Vec3> positions_;
};

class TrailRenderer final : public Renderer {
public:
    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer&) = default;

    float time = 5.f;  // s a point stays
    float minVertexDistance = 0.1f;
    float startWidth = 1.f, endWidth = 0.f, widthMultiplier = 1.f;
    Color startColor = Color::white(), endColor{1.f, 1.f, 1.f, 0.f};
    bool emitting = true;
    // Destroys the object once the trail is empty after having had points.
    bool autodestruct = false;

    void Clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }
    Vec3 GetPosition(int index) const;
    Bounds bounds() const override;

    struct Point {
        Vec3 position;
        float time;
    };
    const std::vector<Point>& points() const { return points_; }
    // Adds the object's position and drops old points (the render module
    // calls it once per frame, with the game time).
    void Advance(float now);

protected:
    void Join(bool join) override;

private:
    std::vector<Point> points_;
    bool hadPoints_ = false;
};

}  // namespace engine
