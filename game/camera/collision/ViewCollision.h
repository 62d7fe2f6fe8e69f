// The ray patterns of the camera collision. Each keeps its own hit list (a
// fixed array) and distance comparer, so a call allocates nothing. Hits of
// class Collision stop the view; IgnoreTransparent hits nearer than that are
// handed to the transparency manager; the result is clamped to
// "MinDistance" .. distance. Rays skip triggers.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/objects/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"

class CollisionConfig;

struct HitDistanceComparer {
    bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const { return a.distance < b.distance; }
};

class ViewCollision {
public:
    explicit ViewCollision(engine::Ref<CollisionConfig> cfg) : config(cfg) {}
    virtual ~ViewCollision() = default;
    // How far behind `target` (against `dir`, the view direction) the camera may stand.
    virtual float Process(engine::Vec3 target, engine::Vec3 dir, float distance) = 0;

protected:
    static constexpr std::size_t kMaxHits = 32;
    float Setting(const char* key) const;
    // Walks hits[0..count) in distance order: the first Collision hit gives
    // (its distance − tolerance + offset), transparent ones before it fade.
    float Resolve(int count, float tolerance, float offset, float distance);

    engine::Ref<CollisionConfig> config;
    std::array<engine::RaycastHit, kMaxHits> hits{};
    HitDistanceComparer comparer;
};

class SimpleCollision final : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(engine::Vec3 target, engine::Vec3 dir, float distance) override;
};

class SphericalCollision final : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(engine::Vec3 target, engine::Vec3 dir, float distance) override;
};

// Rays from the target to points on an ellipse of radii "ConeRadius" around
// the camera position, one per "ConeSegments" (at most maxRays).
class VolumetricCollision final : public ViewCollision {
public:
    static constexpr float offset = -0.5f;  // m, added to the nearest hit
    static constexpr int maxRays = 10;
    using ViewCollision::ViewCollision;
    float Process(engine::Vec3 target, engine::Vec3 dir, float distance) override;
};

// How much of the way from the head to the camera target is clear.
class TargetCollision {
public:
    explicit TargetCollision(engine::Ref<CollisionConfig> cfg) : config(cfg) {}
    // 1 with nothing between (or when the two points coincide), else
    // (hit distance − "TargetSphereRadius") / their distance, clamped to 0..1.
    float CalculateTarget(engine::Vec3 targetHead, engine::Vec3 cameraTarget);

private:
    static constexpr std::size_t kMaxHits = 16;
    engine::Ref<CollisionConfig> config;
    std::array<engine::RaycastHit, kMaxHits> hits{};
    HitDistanceComparer comparer;
};
