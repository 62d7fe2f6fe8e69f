// A simulated body: mass, velocities, forces and constraints. Its shape is
// the compound of the colliders on its object and on descendants without a
// body of their own. A dynamic body owns its world pose (written back to the
// transform after each step); a kinematic body follows its transform or
// MovePosition/MoveRotation and pushes dynamic bodies out of its way.
//
// A Component, not a Behaviour: a body has no enabled flag of its own; it is
// in the world while its object is active. Settings written while inactive
// are kept and applied when it enters the world. Forces accumulate until the
// next fixed step. The mass is never derived from the shapes; the centre of
// mass and the inertia tensor are, until set explicitly (Reset... returns to
// the computed ones). Inertia of a box is m x 0.083 x (y^2 + z^2, x^2 + z^2,
// x^2 + y^2) of its size, a sphere 0.4 m r^2, a capsule its exact solid,
// a convex mesh its bounding box; the colliders share the mass by volume.
// With a rotation freeze the body turns about its own axes: their diagonal
// of the inertia tensor is used (products of inertia, zero for bodies
// symmetric about their long axis, are dropped) and the frozen ones get none.
// Sleeping: below 0.1 m/s and 0.1 rad/s for 0.4 s.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyEntry;
}

class Rigidbody final : public Component {
public:
    static constexpr float kDefaultMaxAngularVelocity = 7.f;  // rad/s, what vehicle tuning assumes

    Rigidbody() = default;
    // A copy takes the settings (not velocities, pending forces or world state).
    Rigidbody(const Rigidbody& o);
    Rigidbody& operator=(const Rigidbody&) = delete;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);
    float drag() const { return drag_; }  // 1/s: v *= 1 / (1 + drag * dt) each step
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  // rad/s
    void SetMaxAngularVelocity(float radPerSecond);
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode);

    // Velocities (m/s, rad/s in world axes). Writes wake the body.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    // The velocity of a world point moving with the body.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    Vec3 GetRelativePointVelocity(Vec3 localPoint) const;

    // World pose of the body's object as simulated (an interpolated body's
    // transform may show a pose between steps). Writes teleport it.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    // Moves the body to the pose during the next step: a kinematic body sweeps
    // there (pushing what is in the way), a dynamic one is placed there.
    void MovePosition(Vec3 p);
    void MoveRotation(const Quat& q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Local centre of mass (in the object's unscaled frame).
    Vec3 centerOfMass() const;
    void SetCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments (kg m^2) and the rotation of their axes in the object's frame.
    Vec3 inertiaTensor() const;
    void SetInertiaTensor(Vec3 tensor);
    Quat inertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quat& q);
    void ResetInertiaTensor();

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // in the body's axes
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // A push away from (position - up x upwardsModifier) toward the centre of
    // mass, of force x (1 - d / radius) where d is the distance from
    // `position` to the nearest point of the body's colliders; nothing beyond
    // the radius (a radius of 0 reaches everywhere at full force).
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    // Sweeps the body's solid convex colliders along `direction` as a cast
    // would (layers under the collision matrix); its own colliders are never
    // reported. SweepTestAll: every collider met, nearest per collider, by distance.
    bool SweepTest(Vec3 direction, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                   QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    std::vector<RaycastHit> SweepTestAll(Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                                         QueryTriggers triggers = QueryTriggers::UseGlobal) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    // The world's entry for this body, or null while out of the world;
    // `sync` first pushes pending settings and transform writes.
    detail::BodyEntry* Entry(bool sync) const;

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float maxAngularVelocity_ = kDefaultMaxAngularVelocity;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    bool explicitCom_ = false;
    Vec3 com_;
    bool explicitInertia_ = false;
    Vec3 inertia_ = Vec3::one();
    bool explicitInertiaRotation_ = false;
    Quat inertiaRotation_;
    // Velocities written while out of the world, applied when it enters.
    Vec3 velocity_, angularVelocity_;
    int slot_ = -1;  // registration in the world
};

}  // namespace engine
