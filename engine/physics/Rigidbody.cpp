/*
 * Keeps a body's settings in the component and mirrors them into a Bullet body owned by the
 * physics world while the object is active. Setters store the value first and tell the world only
 * when the body is registered, so settings made earlier are not lost. Most access to live state
 * goes through Entry, which yields null outside the world, and each method then picks its own
 * fallback. Forces and move targets are not applied at once but left in the entry for the physics
 * step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {

// Looks the module up without demanding it, so callers must handle null. OnEnable uses Require
// instead, because a body cannot enter a world that is not there.
detail::PhysicsWorld* World() {
    PhysicsModule* m = PhysicsModule::Find();
    return m ? &m->world() : nullptr;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Caches the nearest body at or above an object until the structure stamp changes, sparing a walk
// up the parents. A null result is cached too. A cached body that is pending destruction is not
// returned from the cache, but triggers a new search even under the same stamp.
Rigidbody* detail::BodyLink::Find(const GameObject& g) const {
    const uint64_t now = GameObject::structureStamp();
    if (stamp_ == now) {
        Rigidbody* rb = body_.get();
        if (!rb || !rb->IsPendingDestroy()) return rb;
    }
    Rigidbody* found = g.GetComponentInParent<Rigidbody>();
    body_ = Ref<Rigidbody>(found);
    stamp_ = now;
    return found;
}

// The slot and velocities are left out of the list and so take their defaults. A copied slot would
// make the new body pass for the one already registered in the world.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      detection_(o.detection_),
      constraints_(o.constraints_),
      interpolation_(o.interpolation_),
      explicitCom_(o.explicitCom_),
      com_(o.com_),
      explicitInertia_(o.explicitInertia_),
      inertia_(o.inertia_),
      explicitInertiaRotation_(o.explicitInertiaRotation_),
      inertiaRotation_(o.inertiaRotation_) {}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still registered; otherwise the world would keep an entry for
    // a dead object.
    if (slot_ >= 0) {
        if (auto* w = World()) w->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::Require()) m->world().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* w = World()) w->RemoveBody(*this);
}

// Pass true when the answer depends on colliders or poses that may have changed since the last
// sync, as sweeps and computed mass properties do. Pass false for plain access to the body, which
// avoids that work.
detail::BodyEntry* Rigidbody::Entry(bool sync) const {
    if (slot_ < 0) return nullptr;
    detail::PhysicsWorld* world = World();
    if (!world) return nullptr;
    if (sync) world->Sync();
    return world->Body(*this);
}

void Rigidbody::SetMass(float kg) {
    // The negated test rejects NaN along with zero and negative values, and the second test
    // rejects infinity. The old mass then stays in force.
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::Warning("Rigidbody mass must be positive (got {}) on '{}'", kg, gameObject().name);
        return;
    }
    mass_ = kg;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyMassChanged(*this);
}

// Drag is only stored, with no notice to the world. Negative values become 0, and so does NaN,
// because std::max returns its first argument when the comparison fails.
void Rigidbody::SetDrag(float drag) { drag_ = std::max(0.f, drag); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(0.f, drag); }

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    detail::BodyEntry* entry = Entry(false);
    if (entry) {
        World()->BodySettingsChanged(*this);
        // A sleeping body would otherwise hang in place after gravity is switched on.
        entry->body->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    // Returning early on an unchanged value spares the world a needless change of body kind.
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyKindChanged(*this);
}

void Rigidbody::SetMaxAngularVelocity(float radPerSecond) {
    maxAngularVelocity_ = std::max(0.f, radPerSecond);
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodySettingsChanged(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodySettingsChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    detail::BodyEntry* entry = Entry(false);
    if (!entry) return;
    World()->BodySettingsChanged(*this);
    // The mass properties depend on the rotation freezes as well, so a settings update alone is
    // not enough.
    World()->BodyMassChanged(*this);
    // Stop what is now frozen.
    btRigidBody& body = *entry->body;
    // Multiplying by the linear factor removes motion along the axes where that factor is 0.
    btVector3 v = body.getLinearVelocity() * body.getLinearFactor();
    body.setLinearVelocity(v);
    btMatrix3x3 basis = body.getWorldTransform().getBasis();
    // Rotation freezes apply to the body's own axes, so the spin is turned into them, cut and
    // turned back. For a body rotated 90 degrees about Z, a world spin of (0, 2, 1) is (2, 0, 1)
    // locally; freezing X leaves (0, 0, 1) in both frames.
    btVector3 local = basis.transpose() * body.getAngularVelocity();
    if (HasFlag(constraints, RigidbodyConstraints::FreezeRotationX)) local.setX(0);
    if (HasFlag(constraints, RigidbodyConstraints::FreezeRotationY)) local.setY(0);
    if (HasFlag(constraints, RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    body.setAngularVelocity(basis * local);
}

Vec3 Rigidbody::velocity() const {
    detail::BodyEntry* entry = Entry(false);
    return entry ? FromBt(entry->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Finite(v)) {
        Log::Warning("Rigidbody velocity must be finite on '{}'", gameObject().name);
        return;
    }
    detail::BodyEntry* entry = Entry(false);
    // Outside the world the value is kept for later, and velocity() reads it back from the same
    // field. A body that is kinematic in the world drops the write instead.
    if (!entry) {
        velocity_ = v;
        return;
    }
    if (entry->kinematic) return;
    entry->body->setLinearVelocity(ToBt(v) * entry->body->getLinearFactor());
    entry->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    detail::BodyEntry* entry = Entry(false);
    return entry ? FromBt(entry->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Finite(w)) {
        Log::Warning("Rigidbody angular velocity must be finite on '{}'", gameObject().name);
        return;
    }
    detail::BodyEntry* entry = Entry(false);
    if (!entry) {
        angularVelocity_ = w;
        return;
    }
    if (entry->kinematic) return;
    btVector3 bw = ToBt(w);
    float len = bw.length();
    // Shortens the vector but keeps its direction: with a limit of 7, a spin of (0, 14, 0) becomes
    // (0, 7, 0). The freezes below only remove components, so the result stays within the limit.
    if (len > maxAngularVelocity_ && len > 0) bw *= maxAngularVelocity_ / len;
    btRigidBody& body = *entry->body;
    btMatrix3x3 basis = body.getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * bw;
    if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationX)) local.setX(0);
    if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationY)) local.setY(0);
    if (HasFlag(constraints_, RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    body.setAngularVelocity(basis * local);
    body.activate(true);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    Vec3 v = velocity(), w = angularVelocity();
    // Adds the spin's share, w x r, with r measured from the centre of mass. Moving at (3, 0, 0)
    // and spinning at (0, 0, 2), a point 1 m along +X has velocity (3, 2, 0).
    return v + Vec3::Cross(w, worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::GetRelativePointVelocity(Vec3 localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

Vec3 Rigidbody::position() const {
    detail::BodyEntry* entry = Entry(false);
    // The transform may be showing a blended pose, so the simulated one is read from the body.
    // That holds only while the versions match; after another write to the transform, the
    // transform is the answer.
    if (entry && entry->showsInterpolated && entry->version == transform().version()) {
        // Bullet's transform sits at the centre of mass frame, so undoing comFrame gives back the
        // pose of the object itself.
        return FromBt((entry->body->getWorldTransform() * entry->comFrame.inverse()).getOrigin());
    }
    return transform().position();
}
void Rigidbody::SetPosition(Vec3 p) { transform().SetPosition(p); }
Quat Rigidbody::rotation() const {
    detail::BodyEntry* entry = Entry(false);
    if (entry && entry->showsInterpolated && entry->version == transform().version()) {
        return FromBt((entry->body->getWorldTransform() * entry->comFrame.inverse()).getRotation()).normalized();
    }
    return transform().rotation();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) {
    interpolation_ = mode;
    // Every mode other than Interpolate switches the blending off.
    if (detail::BodyEntry* entry = Entry(false)) entry->interpolate = mode == RigidbodyInterpolation::Interpolate;
}

bool Rigidbody::SweepTest(Vec3 direction, RaycastHit& hit, float maxDistance, QueryTriggers triggers) const {
    detail::BodyEntry* entry = Entry(true);
    // Out of the world this returns false and leaves `hit` untouched. SweepTestAll runs the same
    // sweep but passes a list in place of the single hit.
    return entry && World()->SweepBody(*entry, direction, maxDistance, triggers, &hit, nullptr);
}

std::vector<RaycastHit> Rigidbody::SweepTestAll(Vec3 direction, float maxDistance, QueryTriggers triggers) const {
    std::vector<RaycastHit> all;
    if (detail::BodyEntry* entry = Entry(true)) World()->SweepBody(*entry, direction, maxDistance, triggers, nullptr, &all);
    return all;
}
void Rigidbody::SetRotation(const Quat& q) { transform().SetRotation(q); }

void Rigidbody::MovePosition(Vec3 p) {
    detail::BodyEntry* entry = Entry(false);
    if (!entry) {
        transform().SetPosition(p);
        return;
    }
    // Only records the target, so a second call before the step replaces the first. Position and
    // rotation have separate flags, and either can be set without the other.
    entry->hasMovePosition = true;
    entry->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    detail::BodyEntry* entry = Entry(false);
    if (!entry) {
        transform().SetRotation(q);
        return;
    }
    entry->hasMoveRotation = true;
    entry->moveRotation = q.normalized();
}

// Pending changes are pushed first so the body falls asleep with them in place. The velocities are
// cleared so that it does not resume its old motion when woken.
void Rigidbody::Sleep() {
    detail::BodyEntry* entry = Entry(true);
    if (!entry || entry->kinematic) return;
    entry->body->setLinearVelocity(btVector3(0, 0, 0));
    entry->body->setAngularVelocity(btVector3(0, 0, 0));
    entry->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    detail::BodyEntry* entry = Entry(false);
    if (entry && !entry->kinematic) entry->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    detail::BodyEntry* entry = Entry(false);
    // Kinematic bodies and bodies outside the world never count as sleeping.
    if (!entry || entry->kinematic) return false;
    return !entry->body->isActive();
}

Vec3 Rigidbody::centerOfMass() const {
    // An explicit value is returned without touching the world. The computed one needs a sync,
    // since colliders may have changed, and is zero for a body outside the world.
    if (explicitCom_) return com_;
    detail::BodyEntry* entry = Entry(true);
    return entry ? entry->computedCom : Vec3::zero();
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    explicitCom_ = true;
    com_ = local;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyMassChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    explicitCom_ = false;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyMassChanged(*this);
}

// The local centre is rotated and moved but not scaled, in line with its unscaled frame.
Vec3 Rigidbody::worldCenterOfMass() const { return transform().position() + transform().rotation() * centerOfMass(); }

Vec3 Rigidbody::inertiaTensor() const {
    if (explicitInertia_) return inertia_;
    detail::BodyEntry* entry = Entry(true);
    return entry ? entry->computedInertia : Vec3::one();
}

void Rigidbody::SetInertiaTensor(Vec3 tensor) {
    // Zero components are accepted. NaN fails the comparisons and infinity fails Finite, and in
    // either case the previous tensor stays.
    if (!(tensor.x >= 0 && tensor.y >= 0 && tensor.z >= 0) || !Finite(tensor)) {
        Log::Warning("Rigidbody inertia tensor must be finite and not negative on '{}'", gameObject().name);
        return;
    }
    explicitInertia_ = true;
    inertia_ = tensor;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyMassChanged(*this);
}

Quat Rigidbody::inertiaTensorRotation() const {
    if (explicitInertiaRotation_) return inertiaRotation_;
    detail::BodyEntry* entry = Entry(true);
    return entry ? entry->computedInertiaRotation : Quat::identity();
}

// Has its own flag, so the axes can be set by hand while the moments are still computed, or the
// reverse. ResetInertiaTensor clears both flags and updates the world once.
void Rigidbody::SetInertiaTensorRotation(const Quat& q) {
    explicitInertiaRotation_ = true;
    inertiaRotation_ = q.normalized();
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyMassChanged(*this);
}

void Rigidbody::ResetInertiaTensor() {
    explicitInertia_ = false;
    explicitInertiaRotation_ = false;
    if (auto* w = slot_ >= 0 ? World() : nullptr) w->BodyMassChanged(*this);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning("AddForce with a non-finite force on '{}'", gameObject().name);
        return;
    }
    detail::BodyEntry* entry = Entry(false);
    // Unlike a velocity, a force on a body outside the world is dropped, not kept for later.
    if (!entry || entry->kinematic) return;
    btVector3 f = ToBt(force);
    // Each mode has its own sum, because force, acceleration, impulse and velocity change differ
    // in how mass and step time enter. Calls within a step add up.
    switch (mode) {
        case ForceMode::Force: entry->force += f; break;
        case ForceMode::Acceleration: entry->accel += f; break;
        case ForceMode::Impulse: entry->impulse += f; break;
        case ForceMode::VelocityChange: entry->deltaV += f; break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(transform().TransformDirection(force), mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Warning("AddTorque with a non-finite torque on '{}'", gameObject().name);
        return;
    }
    detail::BodyEntry* entry = Entry(false);
    if (!entry || entry->kinematic) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: entry->torque += t; break;
        case ForceMode::Acceleration: entry->angAccel += t; break;
        case ForceMode::Impulse: entry->angImpulse += t; break;
        case ForceMode::VelocityChange: entry->deltaW += t; break;
    }
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // A force off the centre also turns the body by arm x force: (0, 10, 0) applied 0.5 m along +X
    // from the centre adds a torque of (0, 0, 5). The torque uses the same mode as the force.
    Vec3 arm = worldPoint - worldCenterOfMass();
    AddTorque(Vec3::Cross(arm, force), mode);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    detail::BodyEntry* entry = Entry(true);
    if (!entry || entry->kinematic) return;
    Vec3 com = worldCenterOfMass();
    // The distance to the centre of mass serves only a body with no live colliders. The first
    // collider found replaces it even when farther away, and later ones can only lower it.
    float d = Vec3::Distance(position, com);
    bool any = false;
    detail::PhysicsWorld* world = World();
    for (int s : entry->colliders) {
        const detail::ColliderEntry* e = world->Entry(s);
        Collider* c = e ? e->ref.get() : nullptr;
        if (!c) continue;
        float dc = Vec3::Distance(position, c->ClosestPoint(position));
        d = any ? std::min(d, dc) : dc;
        any = true;
    }
    float scale = 1.f;
    if (radius > 0) {
        if (d > radius) return;
        // Fades linearly to zero at the radius: with radius 4 and distance 1 the scale is 0.75, so
        // a force of 200 pushes with 150.
        scale = 1.f - d / radius;
    }
    // Lowering the origin tilts the push upward, but the fade above still uses the real position.
    Vec3 from = position - Vec3::up() * upwardsModifier;
    Vec3 dir = (com - from).normalized();
    // If the lowered origin coincides with the centre of mass there is no direction, so the push
    // goes straight up.
    if (dir == Vec3::zero()) dir = Vec3::up();
    AddForce(dir * (force * scale), mode);
}

}  // namespace engine
