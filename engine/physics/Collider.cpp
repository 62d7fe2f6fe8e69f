/*
 * Keeps collider components in step with the physics world. Enabling registers a collider and
 * disabling removes it; in between, setters store their value first and then notify the world,
 * which gets the shape through each type's shapeDesc. slot_ tells whether the collider is
 * registered: while it is negative, changes stay in the component. Bounds and nearest points are
 * computed by PhysicsWorld from the collider itself.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace {
// Null when there is no physics module; each caller checks, so colliders can be changed or torn
// down without one.
detail::PhysicsWorld* World() {
    PhysicsModule* m = PhysicsModule::Find();
    return m ? &m->world() : nullptr;
}
}  // namespace

Collider::~Collider() {
    // Normally gone in OnDisable; this covers a collider freed without it.
    if (slot_ >= 0) {
        if (auto* w = World()) w->RemoveCollider(*this, false);
    }
}

void Collider::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::Require()) m->world().AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* w = World()) w->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // Exits queued by an earlier disable go out while the collider still exists.
    if (auto* w = World()) w->FlushExits(*this);
}

// Setters must store the new value before calling this. An unregistered collider needs no notice,
// because its settings stay in the component until it is added.
void Collider::ShapeChanged() {
    if (slot_ < 0) return;
    if (auto* w = World()) w->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool value) {
    // Writing the same value again must not cause a needless shape change.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

// Reported separately from shape changes, as the geometry stays the same.
void Collider::SetSharedMaterial(const PhysicMaterial& material) {
    material_ = material;
    if (slot_ < 0) return;
    if (auto* w = World()) w->MaterialChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return body_.Find(gameObject()); }

Bounds Collider::bounds() const { return detail::PhysicsWorld::ShapeBounds(*this); }

Vec3 Collider::ClosestPoint(Vec3 position) const {
    // A disabled collider answers with the query point itself, so a caller that measures the
    // distance gets 0.
    if (!isActiveAndEnabled()) return position;
    return detail::PhysicsWorld::ShapeClosestPoint(*this, position);
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
}
void BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}
// Fields that do not apply to a box keep the defaults of ColliderShapeDesc; the other shapes do
// the same.
ColliderShapeDesc BoxCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Box;
    d.size = size_;
    d.center = center_;
    return d;
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void SphereCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}
ColliderShapeDesc SphereCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Sphere;
    d.radius = radius_;
    d.center = center_;
    return d;
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // An invalid axis is refused with a warning and the former one stays, so shapeDesc only hands
    // out 0, 1 or 2.
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider direction must be 0, 1 or 2 (got {}) on '{}'", axis, gameObject().name);
        return;
    }
    direction_ = axis;
    ShapeChanged();
}
void CapsuleCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}
ColliderShapeDesc CapsuleCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    d.center = center_;
    return d;
}

// Shares ownership of the mesh, which therefore lives at least as long as this collider uses it.
void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}
void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}
// The mesh may be null if none has been set; it is passed on as it is. No centre is filled in, as
// a mesh collider has no such setting.
ColliderShapeDesc MeshCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Mesh;
    d.mesh = mesh_;
    d.convex = convex_;
    return d;
}

}  // namespace engine
