// Inside the physics module: the Bullet world and the tables that tie its
// objects to colliders and bodies. Only engine/physics sources include this;
// the game never sees a Bullet type.
//
// How components map onto Bullet:
// - a body is a btRigidBody whose shape is a compound of its solid convex
//   colliders, shifted so the body's origin is its centre of mass;
// - a trigger or a non-convex mesh on a body is a separate kinematic object
//   that follows the body ("satellite"), so it never pushes and is never
//   part of the mass;
// - any other collider is a static object of its own.
// Bullet objects carry (kind, slot) in their user indices and every shape
// carries its collider's slot, so contacts and hits map back to colliders.
// Components hold only their slot; the tables hold Ref<> handles.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

class DynamicsWorld;
class DebugDrawer;
struct MeshShapeData;

enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

// A collider's shape in its transform's unscaled frame.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshShapeData> mesh;  // keeps a shared mesh tree alive
    btTransform offset = btTransform::getIdentity();  // shape centre in the collider's frame
    double volume = 0;
    btVector3 unitInertia{0, 0, 0};  // principal moments per kg about the mass centre, shape axes
    btVector3 massCentre{0, 0, 0};   // in the shape's frame
    bool concave = false;
};

struct ColliderEntry {
    Ref<Collider> ref;
    int id = 0;  // instance id: the order of events and results
    bool live = false;
    int body = -1;                 // owning body slot, -1 when static
    bool compoundChild = false;    // solid part of the body's compound
    BuiltShape built;
    std::unique_ptr<btCollisionObject> object;  // static, trigger or satellite object
    btTransform inBody = btTransform::getIdentity();  // shape pose in the body's object frame
    Vec3 scale{1, 1, 1};
    uint64_t version = 0;
    int layer = 0;
    bool trigger = false;
    bool attached = false;    // in the world (as object or compound part)
    bool shapeDirty = true;   // settings changed: rebuild the shape
    bool recheck = true;      // its body may have changed
    PhysicMaterial material;
};

struct BodyEntry {
    Ref<Rigidbody> ref;
    int id = 0;
    bool live = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  // the shape while no solid collider is attached
    std::unique_ptr<btRigidBody> body;
    std::vector<int> colliders;  // attached collider slots
    btTransform comFrame = btTransform::getIdentity();  // centre-of-mass frame in the object frame
    uint64_t version = 0;
    bool massDirty = true;
    bool kinematic = false;
    float maxAngular = Rigidbody::kDefaultMaxAngularVelocity;
    int freezeRotation = 0;  // RigidbodyConstraints rotation bits
    Vec3 computedCom;
    Vec3 computedInertia{1, 1, 1};
    Quat computedInertiaRotation;
    // Pending for the next step.
    btVector3 force{0, 0, 0}, accel{0, 0, 0}, deltaV{0, 0, 0};
    btVector3 torque{0, 0, 0}, angAccel{0, 0, 0}, angImpulse{0, 0, 0}, deltaW{0, 0, 0};
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec3 movePosition;
    Quat moveRotation;
    bool kinematicMoving = false;  // a kinematic move is under way this step
    btTransform previousPose = btTransform::getIdentity();  // at the start of the step
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    btVector3 stepVelocity{0, 0, 0};  // velocity before the step
};

// One touching pair of colliders at the end of a step (a < b by instance id).
struct PairRecord {
    uint64_t key = 0;
    bool trigger = false;
    Ref<Collider> a, b;
    // Collisions only, seen from a: normals point from b into a.
    std::vector<ContactPoint> contacts;
    Vec3 impulse;
    Vec3 velA, velB;
};

struct QueryFilter {
    uint32_t mask = kAllLayers;
    bool hitTriggers = true;
    const btCollisionObject* skip = nullptr;  // an object the query never tests (a wheel's own body)
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Registration (from the components' OnEnable / OnDisable).
    void AddCollider(Collider& c);
    // `deliverExits` false: a collider being freed, which can no longer be named in a call.
    void RemoveCollider(Collider& c, bool deliverExits = true);
    void ColliderChanged(const Collider& c);
    void MaterialChanged(const Collider& c);
    void FlushExits(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyKindChanged(Rigidbody& rb);
    void BodyMassChanged(Rigidbody& rb);
    void BodySettingsChanged(Rigidbody& rb);
    BodyEntry* Body(const Rigidbody& rb);
    const ColliderEntry* ColliderOf(const Collider& c) const;

    // Pushes transform writes, layers and settings into the world. A query's
    // sync skips the scan when no transform moved and nothing was registered.
    void Sync(bool full = false);
    void Step(double dt);
    void DeliverCallbacks();

    // Settings.
    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    bool queriesHitTriggers = true;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Whether two colliders may pair under the matrix and the ignore list.
    bool PairAllowed(int slotA, int slotB) const;
    bool ObjectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const;

    // Queries (see Physics.h for the rules).
    QueryFilter MakeFilter(uint32_t mask, QueryTriggers triggers) const;
    bool RaycastClosest(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, RaycastHit* hit);
    int RaycastMany(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, std::span<RaycastHit> buffer,
                    std::vector<RaycastHit>* all);
    // Shape casts: `shape` is a convex shape posed by `rotation` at `origin`.
    bool CastClosest(const btConvexShape& shape, Vec3 origin, const Quat& rotation, Vec3 dir, float maxDistance,
                     const QueryFilter& f, RaycastHit* hit);
    int CastMany(const btConvexShape& shape, Vec3 origin, const Quat& rotation, Vec3 dir, float maxDistance,
                 const QueryFilter& f, std::span<RaycastHit> buffer, std::vector<RaycastHit>* all);
    // Overlaps; returns the count (written into `buffer`, or all into `all`); `first` stops at one.
    int Overlap(btCollisionShape& shape, Vec3 position, const Quat& rotation, const QueryFilter& f,
                std::span<Collider*> buffer, std::vector<Collider*>* all, bool first);

    // Debug lines.
    void SetLineSink(Physics::LineSink sink);
    void DebugDraw();

    // Shape maths, shared with the components.
    static BuiltShape BuildShape(const ColliderShapeDesc& desc, Vec3 scale);
    static Bounds ShapeBounds(const Collider& c);
    static Vec3 ShapeClosestPoint(const Collider& c, Vec3 p);
    // The collider's shape centre pose in the world, from its transform.
    static btTransform ShapeWorldPose(const Collider& c, const btTransform& offset);

    // Slots and objects.
    int ColliderSlotOf(const btCollisionObject* obj, int childIndex) const;
    const ColliderEntry* Entry(int slot) const {
        return slot >= 0 && slot < static_cast<int>(colliders_.size()) && colliders_[slot].live ? &colliders_[slot]
                                                                                                  : nullptr;
    }
    bool AcceptCollider(int slot, const QueryFilter& f) const;
    bool AcceptObject(const btCollisionObject* obj, const QueryFilter& f) const;
    bool ContainsPoint(int slot, Vec3 p) const;
    Rigidbody* BodyOfSlot(int colliderSlot) const;

    btDiscreteDynamicsWorld& bullet();
    int64_t stepCount() const { return steps_; }

private:
    friend class DynamicsWorld;
    enum { kEnter = 0, kStay = 1, kExit = 2 };
    struct Side {
        bool known = false;
        int body = -1;
        int collider = -1;  // a single-collider object
        bool trigger = false;
        bool solidBody = false;    // a body object with solid parts
        bool dynamicSolid = false;
    };

    void SyncCollider(int slot, Collider& c);
    void AttachCollider(int slot, int bodySlot, Collider& c);
    void DetachCollider(int slot);
    void UpdateColliderPose(int slot, Collider& c);
    void SwapBodyShape(BodyEntry& b);
    void ApplyBodyKind(BodyEntry& b, Rigidbody& rb);
    void ApplyMassProps(BodyEntry& b, Rigidbody& rb);
    void ApplyBodySettings(BodyEntry& b, Rigidbody& rb);
    void TeleportBody(BodyEntry& b, Rigidbody& rb);
    void MarkSubtreeColliders(GameObject& root);
    int FindBodySlot(const Collider& c) const;
    btTransform ObjectPose(const Transform& t) const;
    void WakeAround(const btCollisionObject& obj);
    void LimitVelocities();
    void SweepContinuous();
    btVector3 ProjectFrozen(const BodyEntry& b, const btVector3& w) const;
    void PreStep(double dt);
    void PostStep(double dt);
    void CollectPairs();
    void RemovePairsOf(int id, bool immediate);
    void Deliver(const PairRecord& p, int what);
    Side Classify(const btCollisionObject* obj) const;
    void Refilter(int slot);
    void RefilterAll();
    int NewColliderSlot();
    int NewBodySlot();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<DebugDrawer> drawer_;

    std::vector<ColliderEntry> colliders_;
    std::vector<int> freeColliders_;
    std::vector<BodyEntry> bodies_;
    std::vector<int> freeBodies_;

    std::vector<PairRecord> pairs_;       // touching at the end of the last step, by key
    std::vector<PairRecord> current_;     // collected by the last step
    std::unordered_map<uint64_t, size_t> pairIndex_;
    std::vector<PairRecord> queuedExits_;  // from colliders removed since the last step
    bool stepped_ = false;                // a step ran since the last callbacks

    Vec3 gravity_{0.f, -9.81f, 0.f};
    uint32_t layerMatrix_[kLayerCount];  // bit b of row a set: a and b collide
    std::unordered_set<uint64_t> ignoredPairs_;  // instance id pairs
    int64_t steps_ = 0;
    bool syncing_ = false;
    bool dirty_ = true;           // registrations or settings changed since the last sync
    uint64_t syncedStamp_ = 0;    // Transform::changeStamp() at the last sync
};

}  // namespace engine::detail
