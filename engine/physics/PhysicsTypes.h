// Plain types of the physics module: force modes, body constraints, query
// trigger handling, materials, world boxes, ray hits and collision reports.
// Nothing here exposes the physics library underneath.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/math/Geometry.h"
#include "engine/math/Quat.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce and its relatives change the velocity; applied at the next step.
//   Force: dv = f * dt / m   Acceleration: dv = f * dt   Impulse: dv = f / m   VelocityChange: dv = f
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Whether a query reports trigger colliders. UseGlobal follows
// Physics::queriesHitTriggers(), which is true unless the game changes it.
enum class QueryTriggers { UseGlobal = 0, Ignore = 1, Collide = 2 };

// How a fast dynamic body is kept from passing through things within one
// step. Discrete: it is not (only the poses at the steps count). Continuous:
// its motion is swept against static and kinematic colliders. Dynamic and
// Speculative (the same here): also against every dynamic body, with the
// motion relative to it over the step, so two fast bodies crossing meet.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

// Interpolate (dynamic bodies): the body's transform shows the pose between
// its last two steps by the frame's leftover fraction of a step, so it moves
// smoothly at any frame rate; Rigidbody::position() still reads the simulated
// pose, and a script's write to the transform still teleports it.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// Position freezes act along world axes; rotation freezes about the body's own
// local axes (FreezeRotationX | FreezeRotationZ keeps a body upright, Z alone
// keeps a two-wheeler from rolling while it still steers and pitches).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// How the values of two touching materials are combined. When the two
// colliders ask for different modes the higher one wins:
// Maximum > Multiply > Minimum > Average.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

// Surface response of a collider. A value type: a collider keeps its own copy,
// so swapping one at run time is SetSharedMaterial(other). Only the dynamic
// friction drives sliding and resting contacts (the solver has one coefficient).
struct PhysicMaterial {
    std::string name = "Default";
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The combined value of two materials' values under their combine modes.
    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
};

// One hit of a ray or shape cast.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // empty for a static collider

    // The hit body's transform if it has one, else the collider's.
    Transform* transform() const;
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // points from the other collider toward this one
    float separation = 0.f;  // negative while penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a collision callback receives, seen from one side of the pair.
struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<Rigidbody> rigidbody;     // the other collider's body, empty when static
    Ref<GameObject> gameObject;   // the other collider's object
    Vec3 relativeVelocity;        // other body's velocity minus ours, both before the step
    Vec3 impulse;                 // total impulse on us this step
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
    // The other body's transform if it has one, else the other collider's.
    Transform* transform() const;
};

}  // namespace engine
