// Collision shapes on game objects: box, sphere, capsule and mesh colliders.
// A collider on an object with a Rigidbody, or on a descendant of one without
// a body of its own, is part of that body's compound shape; any other
// collider is static. Shapes scale with the object's world scale.
//
// Settings written at run time (size, centre, trigger, material) reach the
// world at the next step or query; a changed layer at the next step (queries
// read it at once). Colliders are behaviours: a disabled or deactivated
// collider leaves the world and its partners get their exit at the next step
// (a destroyed one's exits come at once, in the destruction phase). The world
// state lives in the physics module, never in the component, so copies made
// by Instantiate share nothing with the source.
//
// Events: trigger pairs need a body (kinematic counts) or a character
// controller on one side, collision pairs a dynamic body; one body's colliders never pair. Each step, in the
// order trigger exit, enter, stay, then collision exit, enter, stay, each by
// collider instance ids, a pair's calls go to both sides: the enabled
// behaviours on the collider's object and, for a part of a body on another
// object, on the body's object (each re-checked just before its call). A
// disabled collider's own object, still active, hears its exit too. Solid
// contacts count from a gap of 1 cm; trigger overlaps from touching.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/BodyLink.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
}

// Triangles for a MeshCollider: three vertex indices per triangle, clockwise
// seen from the front (the side rays can hit) in our left-handed frame.
// Shared between colliders; the physics module builds its search tree once
// per mesh.
struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles;
};

// What the physics module needs to build a collider's shape.
struct ColliderShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size = Vec3::one();  // box
    float radius = 0.5f;      // sphere, capsule
    float height = 2.f;       // capsule, end to end
    int direction = 1;        // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const CollisionMesh> mesh;
    bool convex = false;
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);

    // The body this collider belongs to (its own object's or an ancestor's), or null.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the shape; empty (zero size at the object) while disabled.
    Bounds bounds() const;
    // The point of the shape nearest to `position` (the position itself when
    // inside). Non-convex meshes answer with their bounds.
    Vec3 ClosestPoint(Vec3 position) const;
    Vec3 ClosestPointOnBounds(Vec3 position) const { return bounds().ClosestPoint(position); }

    const PhysicMaterial& sharedMaterial() const { return material_; }
    void SetSharedMaterial(const PhysicMaterial& material);

    // The shape settings (for the physics module and tools).
    virtual ColliderShapeDesc shapeDesc() const = 0;

protected:
    Collider() = default;
    // A copy takes the settings, never the source's place in the world.
    Collider(const Collider& o) : Behaviour(o), isTrigger_(o.isTrigger_), material_(o.material_) {}
    Collider& operator=(const Collider&) = delete;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Derived setters call this so the shape is rebuilt before the next step or query.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;
    bool isTrigger_ = false;
    PhysicMaterial material_;
    int slot_ = -1;  // registration in the world
    detail::BodyLink body_;
};

class BoxCollider final : public Collider {
public:
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    ColliderShapeDesc shapeDesc() const override;

private:
    Vec3 size_ = Vec3::one();
    Vec3 center_;
};

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    ColliderShapeDesc shapeDesc() const override;

private:
    float radius_ = 0.5f;
    Vec3 center_;
};

// A capsule along one local axis; `height` is end to end (at least 2 x radius).
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void SetDirection(int axis);
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    ColliderShapeDesc shapeDesc() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
    Vec3 center_;
};

// A triangle mesh. Non-convex meshes are for static and kinematic use; with
// `convex` set the collider is the hull of the vertices (at most 255 kept).
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);
    ColliderShapeDesc shapeDesc() const override;

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
