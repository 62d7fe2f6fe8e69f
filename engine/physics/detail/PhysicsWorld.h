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
// - any other collider is a static object of its own (a character
//   controller too: it moves only by its own sweeps);
// - a joint is a Bullet constraint between the two bodies' objects (or a body
//   and the fixed world), present only while both bodies are; it is taken
//   out before either body leaves, since Bullet holds raw body pointers;
// - a body under another body in the tree (a ragdoll's bones) has its pose
//   written back after its parent's.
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
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

class DynamicsWorld;
class PhysicsWorld;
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
    bool controller = false;  // a character controller: pairs with triggers like a body
    bool shapeDirty = true;   // settings changed: rebuild the shape
    bool recheck = true;      // its body may have changed
    bool posePending = false;  // a trigger object whose move waits (see SyncFor::SolidQuery)
    PhysicMaterial material;
    // The behaviours that hear its contacts (see PhysicsWorld::ReceiversOf),
    // gathered under this structure stamp for this body.
    uint64_t receiversStamp = 0;
    Ref<Rigidbody> receiversBody;
    std::shared_ptr<const std::vector<Ref<Behaviour>>> receivers;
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
    // Pending for the next step. An impulse waits as given and meets the mass
    // at the step, so one given before the body's first sync still counts it.
    btVector3 force{0, 0, 0}, accel{0, 0, 0}, impulse{0, 0, 0}, deltaV{0, 0, 0};
    btVector3 torque{0, 0, 0}, angAccel{0, 0, 0}, angImpulse{0, 0, 0}, deltaW{0, 0, 0};
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec3 movePosition;
    Quat moveRotation;
    bool kinematicMoving = false;  // a kinematic move is under way this step
    btTransform previousPose = btTransform::getIdentity();  // at the start of the step
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    btVector3 stepVelocity{0, 0, 0};  // velocity before the step
    bool interpolate = false;
    bool showsInterpolated = false;  // its transform shows an in-between pose
    // The world pose its transform showed after the last placing or write-back.
    bool shown = false;
    Vec3 shownPosition;
    Quat shownRotation;
};

struct JointEntry {
    Ref<Joint> ref;
    bool live = false;
    int bodyA = -1, bodyB = -1;  // body slots the constraint ties (B -1: the world)
    std::unique_ptr<btTypedConstraint> constraint;  // while both bodies are in the world
    std::unique_ptr<btJointFeedback> feedback;
    bool rebuild = true;  // frames or bodies changed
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

// Shared by the world's sources (set-up and step, bodies, contacts).
constexpr float kPoseTolerance = 1e-5f;  // m and quaternion units: smaller changes are not pushed
bool SamePose(const btTransform& a, const btTransform& b);
// A collider pair's key from two instance ids: the lower in the high half.
uint64_t PairKey(int idA, int idB);
inline int PairKeyLow(uint64_t key) { return static_cast<int>(key >> 32); }
inline int PairKeyHigh(uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFu); }
bool PairInvolves(const PairRecord& p, int id);
// The behaviours that hear physics callbacks on `g` (colliders aside), when it is active.
void CollectBehaviours(GameObject& g, std::vector<Ref<Behaviour>>& out);
using Receivers = std::shared_ptr<const std::vector<Ref<Behaviour>>>;
// Bullet's process-wide contact hooks, and the world they act for (set only
// while that world steps; queries filter by their own mask).
void InstallContactHooks();
void SetSteppingWorld(PhysicsWorld* world);
std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld& world);
// Box against box: Bullet's contact points for solid pairs; for a pair with
// a trigger, which only asks whether the boxes overlap, a separating-axis
// test and one point (see Contacts.cpp).
std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeBoxBoxAlgorithm();
// Whether two posed boxes (half extents) overlap or touch; when they do,
// `normal` (from b towards a) and `depth` along the axis of least overlap.
bool BoxesOverlap(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b,
                  btVector3& normal, btScalar& depth);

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
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    // `rebuild`: frames, bodies or collision changed; otherwise limits only.
    void JointChanged(const Joint& j, bool rebuild);
    const JointEntry* JointOf(const Joint& j) const;
    // A spring joint's anchor distance, a hinge's angle in degrees; 0 out of the world.
    float JointReading(const Joint& j) const;

    // What is in the world (joints: those being simulated).
    int bodyCount() const;
    int colliderCount() const;
    int jointCount() const;
    const ColliderEntry* ColliderOf(const Collider& c) const;
    int SlotOf(const Collider& c) const { return ColliderOf(c) ? c.slot_ : -1; }

    // Pushes transform writes, layers and settings into the world. Only the
    // colliders and bodies under transforms that moved since the last sync
    // are visited (Transform's moved list), unless something was registered
    // or changed, or (for a step) a layer changed: then everything is. A
    // still world costs a step nothing. Bounding boxes of the bodies the last
    // step moved are refreshed by the first query after it (the next step
    // does its own).
    // Writes: the world is about to write poses itself (no bounds refresh).
    // SolidQuery: a query that never reports triggers. The moves of
    // triggers that are objects of their own (static ones and those that
    // follow a body) wait, listed, until the next sync of any other kind:
    // a character's sensors then cost nothing at the solid queries it
    // makes between its own moves.
    enum class SyncFor { Query, SolidQuery, Step, Writes };
    void Sync(SyncFor purpose = SyncFor::Query);
    void SyncForQuery(const QueryFilter& f) { Sync(f.hitTriggers ? SyncFor::Query : SyncFor::SolidQuery); }
    void Step(double dt);
    void DeliverCallbacks();
    // Interpolated bodies show the pose `fraction` of the way through their last step.
    void Interpolate(float fraction);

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
    // Rays in a batch: Gather lists once the broadphase entries overlapping a
    // box, and a ray lying inside that box is then tested against those
    // alone, with the same filter and hit rules as RaycastClosest and
    // RaycastMany (the wheels of one body share one walk of the trees).
    void Gather(Vec3 min, Vec3 max, std::vector<const btBroadphaseProxy*>& out);
    bool RaycastClosestAmong(std::span<const btBroadphaseProxy* const> near, Vec3 origin, Vec3 dir, float maxDistance,
                             const QueryFilter& f, RaycastHit* hit);
    int RaycastManyAmong(std::span<const btBroadphaseProxy* const> near, Vec3 origin, Vec3 dir, float maxDistance,
                         const QueryFilter& f, std::span<RaycastHit> buffer);
    // Shape casts: `shape` is a convex shape posed by `rotation` at `origin`.
    // `skip`: colliders never reported (a body's own).
    bool CastClosest(const btConvexShape& shape, Vec3 origin, const Quat& rotation, Vec3 dir, float maxDistance,
                     const QueryFilter& f, RaycastHit* hit, const std::vector<int>& skip = {});
    int CastMany(const btConvexShape& shape, Vec3 origin, const Quat& rotation, Vec3 dir, float maxDistance,
                 const QueryFilter& f, std::span<RaycastHit> buffer, std::vector<RaycastHit>* all,
                 const std::vector<int>& skip = {});
    // Sweeps each solid convex collider of `b` from where it is along `dir`;
    // the body's own colliders are never reported. The nearest hit, or every
    // collider met (nearest per collider, by distance) into `all`.
    bool SweepBody(const BodyEntry& b, Vec3 dir, float maxDistance, QueryTriggers triggers, RaycastHit* hit,
                   std::vector<RaycastHit>* all);
    // An upright capsule (`height` end to end) swept by `delta` from `from`
    // (its centre), against solid colliders on `mask` except `skipSlot`; no
    // skipping of what it starts touching. The hit's distance is along `delta`.
    bool SweepCapsule(float radius, float height, Vec3 from, Vec3 delta, uint32_t mask, int skipSlot, RaycastHit* hit);
    // The layers that collide with `layer` under the collision matrix.
    uint32_t LayerCollisionMask(int layer) const {
        return layer >= 0 && layer < kLayerCount ? layerMatrix_[layer] : kAllLayers;
    }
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
    // An object a query may test: a collider object the filter accepts, or a
    // body with at least one such part that is not among `skip` (slots). A
    // body none of whose parts could count is never tested at all: its exact
    // test (the dearest when the probe starts inside it) would only be thrown away.
    bool AcceptObject(const btCollisionObject* obj, const QueryFilter& f, const std::vector<int>* skip = nullptr) const;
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
        bool controller = false;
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
    void SyncBodyPose(BodyEntry& b, Rigidbody& rb);
    // The moved path of Sync (see SyncMoved.cpp): each moved tree once.
    void SyncMoved();
    void SyncTree(GameObject& root);
    void OrderParentsFirst(std::vector<int>& bodySlots) const;
    // Drops the moved list's entries made by the world's own pose writes.
    void ForgetOwnWrites();
    // Writes `objectPose` to the body's transform as its own (no teleport at the next sync).
    void ShowPose(BodyEntry& b, Rigidbody& rb, const btTransform& objectPose);
    void MarkSubtreeColliders(GameObject& root);
    int FindBodySlot(const Collider& c) const;
    btTransform ObjectPose(const Transform& t) const;
    void WakeAround(const btCollisionObject& obj);
    void LimitVelocities();
    void SweepContinuous();
    btVector3 ProjectFrozen(const BodyEntry& b, const btVector3& w) const;
    void PreStep(double dt);
    void PostStep(double dt);
    void SyncJoints();
    void BuildJoint(JointEntry& j, Joint& joint);
    void DetachJoint(JointEntry& j);
    void DetachJointsOf(int bodySlot);
    void MarkJointsOf(int bodySlot);
    void ApplyJointSprings();
    void CheckJointBreaks();
    void DeliverJointBreaks();
    void CollectPairs();
    void RemovePairsOf(int id, bool immediate);
    void Deliver(const PairRecord& p, int what);
    // The behaviours on `c`'s object and, when its body is on another object,
    // on the body's object, active or not (each call checks its target). Kept
    // per registered collider while GameObject::structureStamp and the body
    // stay; a shared list, so callbacks that change objects cannot pull it
    // from under a delivery.
    Receivers ReceiversOf(Collider& c);
    // The index of registered colliders and bodies by object.
    void IndexCollider(const Collider& c, int slot, bool add);
    void IndexBody(const Rigidbody& rb, int slot, bool add);
    Side Classify(const btCollisionObject* obj) const;
    void Refilter(int slot);
    void RefilterAll();
    int NewColliderSlot();
    int NewBodySlot();

    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxBox_;  // outlives the dispatcher that uses it
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<DebugDrawer> drawer_;

    std::vector<ColliderEntry> colliders_;
    std::vector<int> freeColliders_;
    // The registered colliders and body of each object, so that a sync of
    // what moved finds them without searching component lists. The pointers
    // are compared, never followed: they leave the index when they leave
    // the world, before they are freed.
    struct ObjectMembers {
        std::vector<std::pair<const Component*, int>> colliders;  // component, slot
        const Component* body = nullptr;
        int bodySlot = -1;
    };
    std::unordered_map<const GameObject*, ObjectMembers> members_;
    std::vector<BodyEntry> bodies_;
    std::vector<int> freeBodies_;
    uint64_t membersStamp_ = 0;  // rises with every change of the index above
    // The registered members in a moved tree, in the order a walk of it
    // meets them (object by object, each in the order of its components),
    // kept while no object anywhere was created, reparented or destroyed,
    // no component attached, and the index unchanged.
    struct TreeMember {
        Component* component = nullptr;
        int slot = -1;
        bool body = false;
    };
    struct TreeMembers {
        uint64_t structure = 0, members = 0;
        std::vector<TreeMember> list;
    };
    std::unordered_map<const GameObject*, TreeMembers> trees_;
    std::unordered_set<const Transform*> movedSet_;  // for one sync

    std::vector<JointEntry> joints_;
    std::vector<int> freeJoints_;
    struct BrokenJoint {
        Ref<Joint> joint;
        float force = 0;
    };
    std::vector<BrokenJoint> brokenJoints_;  // broken by the last step, told at its callbacks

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
    bool deferTriggers_ = false;         // during a SolidQuery sync
    std::vector<int> pendingTriggers_;   // trigger objects whose moves wait (ColliderEntry::posePending)
    bool dirty_ = true;           // registrations or settings changed since the last sync
    std::vector<Transform*> moved_;  // taken from Transform's moved list, for one sync
    uint64_t syncedLayers_ = 0;   // LayerNumber::changeStamp() at the last sync
    bool boundsStale_ = false;
    bool nestedBodies_ = false;   // some body has a body above it in its tree
    std::vector<int> written_;    // bodies whose poses the last step wrote back
    std::vector<int> integrated_;  // the dynamic ones among them, whose boxes the first query refreshes
};

}  // namespace engine::detail
