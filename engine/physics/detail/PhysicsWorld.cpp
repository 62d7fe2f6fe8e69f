// The physics world: set-up, registration of colliders, pushing transform
// writes into Bullet, the step and pose write-back. Bodies live in
// Bodies.cpp, contacts, triggers and pair filtering in Contacts.cpp.
#include "engine/physics/detail/PhysicsWorld.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/detail/MeshShapeData.h"

namespace engine::detail {

namespace {

// Goes into Bullet's global gDeactivationTime, so it is not a setting of one world.
constexpr float kSleepDelay = 0.4f;  // s of quiet before a body sleeps

// Wakes the dynamic bodies whose broadphase boxes meet a tested box. Static parts are not rigid
// bodies, and triggers or meshes on a body are kinematic, so both are passed over.
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(obj); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};

}  // namespace

// The Bullet world, with the velocity limits applied between solving and
// integrating (where the solver's result is final).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(PhysicsWorld& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

protected:
    // The order matters: velocities are limited before Bullet turns them into motion, and the
    // sweep needs the finished pose to compare with previousPose.
    void integrateTransforms(btScalar timeStep) override {
        owner_.LimitVelocities();
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        owner_.SweepContinuous();
    }

private:
    PhysicsWorld& owner_;  // owns this world
};

// Turns Bullet's debug lines into calls of the sink. PhysicsWorld attaches it to the world just
// for the length of one draw.
class DebugDrawer final : public btIDebugDraw {
public:
    Physics::LineSink sink;
    int mode = DBG_DrawWireframe | DBG_DrawContactPoints;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        if (sink) sink(FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z()));
    }
    void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& color) override {
        drawLine(p, p + n * 0.2f, color);
    }
    void reportErrorWarning(const char* text) override { Log::Warning("Physics: {}", text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

// ---------------------------------------------------------------------------
// Construction

bool SamePose(const btTransform& a, const btTransform& b) {
    // Compares squared lengths to save a root. For rotations, q and -q are the same turn, so the
    // absolute dot product is used: opposite signs give -1, then 1, and match. A quarter turn
    // against identity gives about 0.707 and does not.
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseTolerance * kPoseTolerance) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.f) < kPoseTolerance;
}

// Bullet receives bare pointers to the parts built here, so the members must outlive the world,
// and each is created before the one that takes it.
PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    boxBox_ = MakeBoxBoxAlgorithm();
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxBox_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Bullet then refreshes just the boxes of active objects during a step. Whatever is moved
    // while static or asleep needs its own updateSingleAabb call, which is why those calls recur
    // through this code.
    world_->setForceUpdateAllAabbs(false);
    filter_ = MakePairFilter(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    drawer_ = std::make_unique<DebugDrawer>();
    // Each layer starts out meeting every other.
    for (uint32_t& row : layerMatrix_) row = kAllLayers;
    InstallContactHooks();
    // Starts the list of moved transforms that Sync and ForgetOwnWrites drain; the destructor
    // turns it off.
    Transform::TrackMoves(true);
    gDeactivationTime = kSleepDelay;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave in their OnDisable; whatever is left goes now,
    // constraints before the bodies they point at.
    for (auto& j : joints_) DetachJoint(j);
    for (auto& e : colliders_) {
        if (e.object) world_->removeCollisionObject(e.object.get());
    }
    for (auto& b : bodies_) {
        if (b.body) world_->removeRigidBody(b.body.get());
    }
    // The entries own the objects and shapes the world points at, so they may go only after
    // everything has been removed from it.
    colliders_.clear();
    bodies_.clear();
    world_.reset();
    Transform::TrackMoves(false);
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return *world_; }

// Hands out the most recently freed slot, or grows the array. Growth may move the entries, so a
// ColliderEntry reference must not be held across this call.
int PhysicsWorld::NewColliderSlot() {
    if (!freeColliders_.empty()) {
        int s = freeColliders_.back();
        freeColliders_.pop_back();
        return s;
    }
    colliders_.emplace_back();
    return static_cast<int>(colliders_.size()) - 1;
}

int PhysicsWorld::NewBodySlot() {
    if (!freeBodies_.empty()) {
        int s = freeBodies_.back();
        freeBodies_.pop_back();
        return s;
    }
    bodies_.emplace_back();
    return static_cast<int>(bodies_.size()) - 1;
}

// ---------------------------------------------------------------------------
// Colliders

void PhysicsWorld::AddCollider(Collider& c) {
    // Registers the collider without making a Bullet object. The shape, and whether it joins a
    // body, are settled by SyncCollider in the next full pass, when components added together are
    // all present.
    if (c.slot_ >= 0) return;
    int slot = NewColliderSlot();
    ColliderEntry& e = colliders_[slot];
    e = ColliderEntry{};
    e.ref = Ref<Collider>(&c);
    e.id = c.instanceId();
    e.live = true;
    // The entry keeps its own copy of the material; MaterialChanged must be called to renew it.
    e.material = c.material_;
    e.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    c.slot_ = slot;
    IndexCollider(c, slot, true);
    dirty_ = true;
}

// Ends the collider's pairs while its id is still in the entry, detaches it while its shape still
// exists, and then frees the slot. The entry must still refer to this collider, or the call does
// nothing.
void PhysicsWorld::RemoveCollider(Collider& c, bool deliverExits) {
    int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot].ref.get() != &c) return;
    if (deliverExits) {
        RemovePairsOf(colliders_[slot].id, c.IsPendingDestroy());
    } else {
        RemovePairsOf(colliders_[slot].id, false);
        int id = colliders_[slot].id;
        // Without deliverExits, exits queued earlier that involve this collider are dropped too,
        // so none of them is reported later.
        std::erase_if(queuedExits_, [id](const PairRecord& p) { return PairInvolves(p, id); });
    }
    DetachCollider(slot);
    colliders_[slot] = ColliderEntry{};
    freeColliders_.push_back(slot);
    IndexCollider(c, slot, false);
    c.slot_ = -1;
    dirty_ = true;
}

// Maintains the map from an object to its colliders and body. The key is a bare object pointer, so
// members must be taken out before their object dies. An object's entry goes once it has neither
// colliders nor a body, and each change moves membersStamp_ on.
void PhysicsWorld::IndexCollider(const Collider& c, int slot, bool add) {
    ++membersStamp_;
    if (add) {
        members_[&c.gameObject()].colliders.emplace_back(&c, slot);
        return;
    }
    auto it = members_.find(&c.gameObject());
    if (it == members_.end()) return;
    std::erase(it->second.colliders, std::pair<const Component*, int>(&c, slot));
    if (it->second.colliders.empty() && !it->second.body) members_.erase(it);
}

void PhysicsWorld::IndexBody(const Rigidbody& rb, int slot, bool add) {
    ++membersStamp_;
    if (add) {
        ObjectMembers& members = members_[&rb.gameObject()];
        members.body = &rb;
        members.bodySlot = slot;
        return;
    }
    auto it = members_.find(&rb.gameObject());
    // A removal by a body that is not the one on record changes nothing, so a late removal cannot
    // clear its successor.
    if (it == members_.end() || it->second.body != &rb) return;
    it->second.body = nullptr;
    it->second.bodySlot = -1;
    if (it->second.colliders.empty()) members_.erase(it);
}

// Marks the shape for rebuilding at the next Sync; several changes before then cost one rebuild.
void PhysicsWorld::ColliderChanged(const Collider& c) {
    int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot].ref.get() != &c) return;
    colliders_[slot].shapeDirty = true;
    dirty_ = true;
}

// Takes effect at once and needs no Sync, since the shape and its place stay the same. A part in a
// compound has no object of its own, so the whole body's contacts are dropped and found again.
void PhysicsWorld::MaterialChanged(const Collider& c) {
    int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot].ref.get() != &c) return;
    ColliderEntry& e = colliders_[slot];
    e.material = c.material_;
    // Resting contacts keep their combined values: rebuild them.
    btCollisionObject* obj = e.object ? e.object.get() : e.body >= 0 ? bodies_[e.body].body.get() : nullptr;
    if (obj && obj->getBroadphaseHandle()) {
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(), dispatcher_.get());
    }
}

const ColliderEntry* PhysicsWorld::ColliderOf(const Collider& c) const {
    int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot].ref.get() != &c) return nullptr;
    return &colliders_[slot];
}

// Finds the nearest Rigidbody at or above the collider. If that one is not in the world, the
// search stops with -1 and does not go on to a body further up, so the collider becomes a static
// object.
int PhysicsWorld::FindBodySlot(const Collider& c) const {
    if (dynamic_cast<const CharacterController*>(&c)) return -1;  // never part of a body
    for (const GameObject* g = &c.gameObject(); g; g = g->parent()) {
        if (Rigidbody* rb = g->GetComponent<Rigidbody>()) {
            int s = rb->slot_;
            if (s >= 0 && s < static_cast<int>(bodies_.size()) && bodies_[s].ref.get() == rb) return s;
            return -1;
        }
    }
    return -1;
}

// Position and rotation without scale, because Bullet transforms are rigid; BuildShape takes the
// scale into the shape instead.
btTransform PhysicsWorld::ObjectPose(const Transform& t) const {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Brings one collider up to date by the cheapest way that suffices: nothing, a new pose, a new
// attachment of the same shape, or a new shape.
void PhysicsWorld::SyncCollider(int slot, Collider& c) {
    ColliderEntry& e = colliders_[slot];
    const Transform& t = c.transform();
    int layer = c.gameObject().layer;
    uint64_t v = t.version();
    bool trigger = c.isTrigger_;
    // The transform's version also stands for its parents' moves in this test, so an unchanged
    // collider costs a few comparisons and no pose computation.
    if (e.attached && !e.recheck && !e.shapeDirty && v == e.version && layer == e.layer && trigger == e.trigger) {
        return;
    }
    e.recheck = false;
    e.version = v;
    int body = FindBodySlot(c);
    Vec3 scale = t.lossyScale();
    // Scale is compared exactly, since it is part of the shape: any difference needs a new one.
    bool rebuild = e.shapeDirty || !e.built.shape || !(scale == e.scale);
    if (!e.attached || body != e.body || rebuild || trigger != e.trigger || layer != e.layer) {
        // Must come before the shape is replaced, because the compound or the world still points
        // at the old one.
        DetachCollider(slot);
        e.layer = layer;
        e.trigger = trigger;
        if (rebuild) {
            e.scale = scale;
            e.built = BuildShape(c.shapeDesc(), scale);
            // ColliderSlotOf reads this number to get from a compound's child back to its
            // collider.
            e.built.shape->setUserIndex(slot);
            e.shapeDirty = false;
        }
        AttachCollider(slot, body, c);
        return;
    }
    UpdateColliderPose(slot, c);
}

// Places a built shape in one of three ways: a static object when there is no body, a separate
// kinematic object for a trigger or concave mesh on a body, or a child of the body's compound. The
// collider must be detached beforehand.
void PhysicsWorld::AttachCollider(int slot, int bodySlot, Collider& c) {
    ColliderEntry& e = colliders_[slot];
    e.body = bodySlot;
    e.attached = true;
    btCollisionShape* shape = e.built.shape.get();
    int response = e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (bodySlot < 0) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setUserIndex(slot);
        obj->setUserIndex2(kColliderObject);
        // The custom material flag makes Bullet call the contact-added hook for this object.
        // Triggers also get the no-response flag, so they are detected without pushing.
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                               response);
        obj->setWorldTransform(ShapeWorldPose(c, e.built.offset));
        // Triggers stay awake so they keep seeing sleeping bodies.
        obj->forceActivationState(e.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        // Group 1 with a full mask lets Bullet's own filter bits pass everything; the pair filter
        // set in the constructor does the choosing.
        world_->addCollisionObject(obj.get(), 1, -1);
        e.object = std::move(obj);
        // Sleeping bodies would otherwise not notice a solid that appears against or inside them.
        if (!e.trigger) WakeAround(*e.object);
        return;
    }
    BodyEntry& b = bodies_[bodySlot];
    Rigidbody* rb = b.ref.get();
    btTransform bodyPose = rb ? ObjectPose(rb->transform()) : btTransform::getIdentity();
    // The part's pose relative to the body's object, kept so the part can be carried along when
    // the body moves, without reading its transform.
    e.inBody = bodyPose.inverse() * ShapeWorldPose(c, e.built.offset);
    b.colliders.push_back(slot);
    // These cannot be compound children: a trigger's lack of response applies to a whole object,
    // and a concave mesh gives no mass to a moving body.
    if (e.trigger || e.built.concave) {
        if (!e.trigger && !b.kinematic) {
            Log::Once("ConcaveOnDynamic", "Non-convex MeshCollider '{}' on a dynamic Rigidbody moves with it but adds no mass",
                      c.gameObject().name);
        }
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
        auto obj = std::make_unique<btRigidBody>(info);
        obj->setUserIndex(slot);
        obj->setUserIndex2(kColliderObject);
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | response);
        // Kept awake because its body may start moving at any time, and the part has to go on
        // finding contacts.
        obj->forceActivationState(DISABLE_DEACTIVATION);
        obj->setWorldTransform(bodyPose * e.inBody);
        obj->setInterpolationWorldTransform(bodyPose * e.inBody);
        world_->addCollisionObject(obj.get(), 1, -1);
        e.object = std::move(obj);
        return;
    }
    e.compoundChild = true;
    bool wasEmpty = b.compound->getNumChildShapes() == 0;
    // Compound children are placed relative to the centre of mass. With the centre at (0, 1, 0)
    // and the part at (0, 3, 0), the child sits at (0, 2, 0).
    b.compound->addChildShape(b.comFrame.inverse() * e.inBody, shape);
    b.massDirty = true;
    dirty_ = true;
    // The body's shape is exchanged when its compound gains its first child, and again in
    // DetachCollider when it loses its last.
    if (wasEmpty) SwapBodyShape(b);
}

// Undoes AttachCollider in whichever form it took. The built shape stays in the entry, so a change
// of body, layer or trigger setting can attach it again without building.
void PhysicsWorld::DetachCollider(int slot) {
    ColliderEntry& e = colliders_[slot];
    if (!e.attached) return;
    if (e.compoundChild && e.body >= 0) {
        BodyEntry& b = bodies_[e.body];
        b.compound->removeChildShape(e.built.shape.get());
        // Child contact state refers to the old part list.
        if (b.body->getBroadphaseHandle()) {
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), dispatcher_.get());
        }
        b.massDirty = true;
        dirty_ = true;
        if (b.compound->getNumChildShapes() == 0) SwapBodyShape(b);
    } else if (e.object) {
        world_->removeCollisionObject(e.object.get());
        e.object.reset();
    }
    if (e.body >= 0) std::erase(bodies_[e.body].colliders, slot);
    e.body = -1;
    e.compoundChild = false;
    e.attached = false;
}

// Moves an attached collider whose shape and body are unchanged.
void PhysicsWorld::UpdateColliderPose(int slot, Collider& c) {
    ColliderEntry& e = colliders_[slot];
    // A query for solids has no use for triggers, so their moves are queued for the next Sync of
    // another purpose. The posePending flag keeps a slot from being queued twice.
    if (deferTriggers_ && e.trigger && e.object) {
        if (!e.posePending) pendingTriggers_.push_back(slot);
        e.posePending = true;
        return;
    }
    btTransform world = ShapeWorldPose(c, e.built.offset);
    if (e.body < 0) {
        // A transform write that leaves the collider in place must not wake its neighbours.
        if (!e.object || SamePose(e.object->getWorldTransform(), world)) return;
        e.object->setWorldTransform(world);
        world_->updateSingleAabb(e.object.get());
        if (!e.trigger) WakeAround(*e.object);
        return;
    }
    BodyEntry& b = bodies_[e.body];
    Rigidbody* rb = b.ref.get();
    if (!rb) return;
    btTransform bodyPose = ObjectPose(rb->transform());
    btTransform inBody = bodyPose.inverse() * world;
    bool moved = !SamePose(inBody, e.inBody);
    if (moved) e.inBody = inBody;
    if (e.compoundChild) {
        // A part that kept its place in the body needs nothing here, since the body's own motion
        // is handled by SyncBodyPose.
        if (!moved) return;
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            if (b.compound->getChildShape(i) == e.built.shape.get()) {
                b.compound->updateChildTransform(i, b.comFrame.inverse() * e.inBody, true);
                break;
            }
        }
        // The body's box grows or shrinks with its part: queries before the
        // next step look there.
        if (b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
        // Moving a part shifts the centre of mass and the inertia.
        b.massDirty = true;
        dirty_ = true;
        return;
    }
    // A separate object is placed even when inBody is unchanged, because the body itself may have
    // moved and Bullet does not carry the object along. Setting both poses alike keeps it from
    // seeming to have a velocity.
    if (e.object) {
        e.object->setWorldTransform(bodyPose * e.inBody);
        e.object->setInterpolationWorldTransform(bodyPose * e.inBody);
        world_->updateSingleAabb(e.object.get());
    }
}

void PhysicsWorld::WakeAround(const btCollisionObject& obj) {
    btVector3 lo, hi;
    // Looks at the object's present box, so bodies left behind where a moved object used to be are
    // outside this test.
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    WakeCallback cb;
    broadphase_->aabbTest(lo, hi, cb);
}

// Translates a Bullet hit to a collider slot. The second user index says what the first one means:
// a collider slot for a single object, a body slot for a compound, whose child then holds the
// collider slot. Unknown, freed or empty ones give -1.
int PhysicsWorld::ColliderSlotOf(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return -1;
    int slot = obj->getUserIndex();
    switch (obj->getUserIndex2()) {
        case kColliderObject: return Entry(slot) ? slot : -1;
        case kBodyObject: {
            if (slot < 0 || slot >= static_cast<int>(bodies_.size()) || !bodies_[slot].live) return -1;
            const btCompoundShape& cs = *bodies_[slot].compound;
            int n = cs.getNumChildShapes();
            if (n == 0) return -1;
            // Queries do not always name a child. With three children, an index of -1 or 7 falls
            // back to child 0, so the hit still resolves to a collider of that body.
            if (childIndex < 0 || childIndex >= n) childIndex = 0;
            int s = cs.getChildShape(childIndex)->getUserIndex();
            return Entry(s) ? s : -1;
        }
        default: return -1;
    }
}

Rigidbody* PhysicsWorld::BodyOfSlot(int colliderSlot) const {
    const ColliderEntry* e = Entry(colliderSlot);
    if (!e || e->body < 0) return nullptr;
    return bodies_[e->body].ref.get();
}

// ---------------------------------------------------------------------------
// Sync and step

void PhysicsWorld::Sync(SyncFor purpose) {
    // Work inside the pass may ask for a Sync again; the outer one is still going through the
    // arrays.
    if (syncing_) return;
    bool forStep = purpose == SyncFor::Step;
    // Queries read the live layer themselves; the pair filter reads the
    // synced one, so only a step needs layer changes pushed.
    bool layersChanged = forStep && LayerNumber::changeStamp() != syncedLayers_;
    bool complete = true;
    // Drains the list of moved transforms even when the full pass is taken, so old moves are not
    // handled twice.
    Transform::TakeMoved(moved_, complete);
    syncing_ = true;
    deferTriggers_ = purpose == SyncFor::SolidQuery;
    if (dirty_ || layersChanged || !complete) {
        // Registrations, settings or layers changed: visit everything.
        dirty_ = false;
        // Colliders go first, because attaching them fills the compounds and sets massDirty.
        // Bodies follow with mass, then pose, and joints come last, since their frames use each
        // body's comFrame.
        for (int slot = 0; slot < static_cast<int>(colliders_.size()); ++slot) {
            if (!colliders_[slot].live) continue;
            if (Collider* c = colliders_[slot].ref.get()) SyncCollider(slot, *c);
        }
        for (BodyEntry& b : bodies_) {
            if (!b.live) continue;
            Rigidbody* rb = b.ref.get();
            if (!rb) continue;
            if (b.massDirty) ApplyMassProps(b, *rb);
            SyncBodyPose(b, *rb);
        }
        SyncJoints();
        syncedLayers_ = LayerNumber::changeStamp();
        // Cleared again because attaching parts set it during the pass, and the mass work it stood
        // for has been done by the body loop.
        dirty_ = false;
    } else {
        SyncMoved();
    }
    moved_.clear();
    if (!deferTriggers_) {
        for (int slot : pendingTriggers_) {
            ColliderEntry& e = colliders_[slot];
            // A slot may have been freed or reused since it was queued; a fresh entry has no
            // posePending flag and is skipped.
            if (!e.live || !e.posePending) continue;
            e.posePending = false;
            if (Collider* c = e.ref.get(); c && e.attached) UpdateColliderPose(slot, *c);
        }
        pendingTriggers_.clear();
    }
    deferTriggers_ = false;
    syncing_ = false;
    // The step re-bounds what moved itself; a query before it needs them now.
    // Only the dynamic bodies it integrated moved (the rest of what moved
    // had its box refreshed when it was placed); Bullet's own refresh would
    // visit every object in the world.
    if ((purpose == SyncFor::Query || purpose == SyncFor::SolidQuery) && boundsStale_) {
        for (int slot : integrated_) {
            btRigidBody* body = bodies_[slot].live ? bodies_[slot].body.get() : nullptr;
            if (body && body->isActive() && body->getBroadphaseHandle()) world_->updateSingleAabb(body);
        }
        boundsStale_ = false;
    }
}

// Places a body where its transform was written, as a teleport. ShowPose records the version of
// our own write-back, so that does not come back here as a move.
void PhysicsWorld::SyncBodyPose(BodyEntry& b, Rigidbody& rb) {
    uint64_t v = rb.transform().version();
    if (v == b.version) return;
    b.version = v;
    // A write of the very values the transform already showed (an animator
    // setting its root to where it stands) is no move: placing the body
    // again would wake it and restart its interpolation. Any other write,
    // however small, places it.
    const Transform& t = rb.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    const bool same = b.shown && p.x == b.shownPosition.x && p.y == b.shownPosition.y && p.z == b.shownPosition.z &&
                      q.x == b.shownRotation.x && q.y == b.shownRotation.y && q.z == b.shownRotation.z &&
                      q.w == b.shownRotation.w;
    if (same) return;
    TeleportBody(b, rb);
    b.shown = true;
    b.shownPosition = p;
    b.shownRotation = q;
}

// Drains the move list and throws it away. Any foreign move still in it would be lost, so callers
// must have synced beforehand.
void PhysicsWorld::ForgetOwnWrites() {
    bool complete = true;
    Transform::TakeMoved(moved_, complete);
    moved_.clear();
}

// Turns what scripts asked for since the last step into Bullet velocities and poses, then clears
// the requests. It also records previousPose, the starting point for both interpolation and the
// continuous sweep.
void PhysicsWorld::PreStep(double dt) {
    float h = static_cast<float>(dt);
    for (BodyEntry& b : bodies_) {
        if (!b.live) continue;
        Rigidbody* rb = b.ref.get();
        if (!rb) continue;
        btRigidBody& body = *b.body;
        const btTransform current = body.getWorldTransform();
        b.previousPose = current;
        if (b.kinematic) {
            // Bullet derives a kinematic body's velocity from its last pose to
            // its new one: place it at the target now and the solver pushes
            // what is in the way with that velocity.
            body.setInterpolationWorldTransform(current);
            b.stepVelocity = btVector3(0, 0, 0);
            if (b.hasMovePosition || b.hasMoveRotation) {
                const Transform& t = rb->transform();
                // A request for just one of position and rotation takes the other from the
                // transform.
                btTransform target(ToBt(b.hasMoveRotation ? b.moveRotation : t.rotation()),
                                   ToBt(b.hasMovePosition ? b.movePosition : t.position()));
                target = target * b.comFrame;
                btVector3 lin, ang;
                // A target 1 m away with a step of 0.02 s gives 50 m/s. It is kept because the
                // body will have arrived by the time the step's results are read.
                btTransformUtil::calculateVelocity(current, target, h, lin, ang);
                b.stepVelocity = lin;
                body.setWorldTransform(target);
                b.kinematicMoving = true;
                btTransform objectPose = target * b.comFrame.inverse();
                // Separate parts take the same path as the body: the old pose becomes the
                // interpolation pose first, then the new one is set, so the solver sees them
                // moving too. Reversing the two lines would leave them with no velocity.
                for (int s : b.colliders) {
                    ColliderEntry& e = colliders_[s];
                    if (!e.object) continue;
                    e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
                    e.object->setWorldTransform(objectPose * e.inBody);
                }
            }
        } else {
            if (b.hasMovePosition || b.hasMoveRotation) {
                const Transform& t = rb->transform();
                btTransform target(ToBt(b.hasMoveRotation ? b.moveRotation : t.rotation()),
                                   ToBt(b.hasMovePosition ? b.movePosition : t.position()));
                target = target * b.comFrame;
                body.setWorldTransform(target);
                // A dynamic body jumps to the target: with both poses equal, the jump gives it no
                // velocity.
                body.setInterpolationWorldTransform(target);
                body.activate(true);
                // Otherwise the sweep and the interpolation would take the jump for motion and run
                // through everything between the old place and the new.
                b.previousPose = target;
            }
            // The velocity at the start of the step, before the queued forces and drag below
            // change it.
            b.stepVelocity = body.getLinearVelocity();
            bool pending = !b.force.isZero() || !b.accel.isZero() || !b.impulse.isZero() || !b.deltaV.isZero() ||
                           !b.torque.isZero() || !b.angAccel.isZero() || !b.angImpulse.isZero() || !b.deltaW.isZero();
            if (pending) {
                body.activate(true);
                // Force and impulse are divided by mass, acceleration and velocity change are not.
                // For 2 kg and 0.02 s, a force of 10 adds 0.1 m/s, while an acceleration of 10
                // adds 0.2 m/s.
                btVector3 dv = (b.force * h + b.impulse) * body.getInvMass() + b.accel * h + b.deltaV;
                // A factor of 0 on a frozen axis removes the change there. The angular terms that
                // bypass the inertia tensor go through ProjectFrozen instead.
                dv *= body.getLinearFactor();
                btVector3 dw = body.getInvInertiaTensorWorld() * (b.torque * h + b.angImpulse) +
                               ProjectFrozen(b, b.angAccel * h + b.deltaW);
                body.setLinearVelocity(body.getLinearVelocity() + dv);
                body.setAngularVelocity(body.getAngularVelocity() + dw);
            }
            // Dividing keeps the factor between 0 and 1 however strong the drag. Drag 100 with
            // 0.02 s gives 1/3, where subtracting drag times time would give -1 and reverse the
            // motion.
            if (rb->drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.f / (1.f + rb->drag_ * h)));
            if (rb->angularDrag_ > 0) {
                body.setAngularVelocity(body.getAngularVelocity() * (1.f / (1.f + rb->angularDrag_ * h)));
            }
            // Parts that are separate objects (triggers, meshes) stand still
            // for the solver and are carried along after the step.
            for (int s : b.colliders) {
                ColliderEntry& e = colliders_[s];
                if (e.object) e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
            }
        }
        // Cleared for kinematic bodies as well, so forces queued while kinematic do not burst out
        // when the body turns dynamic.
        b.force = b.accel = b.impulse = b.deltaV = b.torque = b.angAccel = b.angImpulse = b.deltaW = btVector3(0, 0, 0);
        b.hasMovePosition = b.hasMoveRotation = false;
    }
}

void PhysicsWorld::SweepContinuous() {
    // Bullet sweeps only convex body shapes; ours are compounds, so the
    // continuous bodies are swept here as spheres inside their shape: first
    // against static and kinematic objects, then (ContinuousDynamic and
    // ContinuousSpeculative) against each dynamic body with the motion
    // relative to it over the step, so two fast bodies crossing within one
    // step meet. A hit puts the swept body, and a dynamic body it met, where
    // they were at that moment; the next step's contacts do the rest.
    struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
        // The sweep against what does not move by itself in the solver; dynamic bodies are left to
        // the loop with relative motion below.
        Sweep(const PhysicsWorld& w, const btRigidBody& me, const btVector3& from, const btVector3& to)
            : ClosestConvexResultCallback(from, to), world(w), self(me) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // The body would hit itself at once, and triggers must not stop anything.
            if (other == &self || other->hasContactResponse() == false) return false;
            if (auto* rb = btRigidBody::upcast(other); rb && !rb->isStaticOrKinematicObject()) return false;
            return world.ObjectsMayPair(other, &self);
        }
        const PhysicsWorld& world;
        const btRigidBody& self;
    };
    // Moves the origin back along the step and keeps the rotation the step ended with. From x = 0
    // to x = 10, a fraction of 0.3 gives x = 3. Velocities are not touched.
    auto placeAt = [](BodyEntry& e, float fraction) {
        btRigidBody& body = *e.body;
        btTransform pose = body.getWorldTransform();
        pose.setOrigin(e.previousPose.getOrigin().lerp(pose.getOrigin(), fraction));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
    };
    for (BodyEntry& b : bodies_) {
        if (!b.live || b.kinematic || b.detection == CollisionDetectionMode::Discrete) continue;
        btRigidBody& body = *b.body;
        // A sleeping body did not move, and without a sphere radius there is nothing to sweep.
        if (!body.isActive() || body.getCcdSweptSphereRadius() <= 0) continue;
        btVector3 from = b.previousPose.getOrigin();
        btVector3 to = body.getWorldTransform().getOrigin();
        btSphereShape sphere(body.getCcdSweptSphereRadius());
        const btQuaternion& turn = b.previousPose.getRotation();
        float fraction = 1;
        // Both sides are squared. Short motions are left to ordinary contacts.
        if ((to - from).length2() > body.getCcdSquareMotionThreshold()) {
            Sweep cb(*this, body, from, to);
            world_->convexSweepTest(&sphere, btTransform(turn, from), btTransform(turn, to), cb, 0);
            if (cb.hasHit()) fraction = cb.m_closestHitFraction;
        }
        BodyEntry* met = nullptr;
        if (b.detection == CollisionDetectionMode::ContinuousDynamic ||
            b.detection == CollisionDetectionMode::ContinuousSpeculative) {
            btVector3 motion = to - from;
            for (BodyEntry& o : bodies_) {
                if (&o == &b || !o.live || o.kinematic || o.compound->getNumChildShapes() == 0) continue;
                if (!ObjectsMayPair(o.body.get(), &body)) continue;
                // The other body is held at its pose from before the step and its motion is taken
                // off ours. If we move +4 and it moves -3, the sphere is swept 7 towards it.
                btVector3 relative = motion - (o.body->getWorldTransform().getOrigin() - o.previousPose.getOrigin());
                if (relative.length2() <= body.getCcdSquareMotionThreshold()) continue;
                btCollisionWorld::ClosestConvexResultCallback cb(from, from + relative);
                btCollisionWorld::objectQuerySingle(&sphere, btTransform(turn, from), btTransform(turn, from + relative),
                                                    o.body.get(), o.compound.get(), o.previousPose, cb, 0);
                // Keeps the earliest hit. On a tie the static hit stands, and met stays null.
                if (cb.hasHit() && cb.m_closestHitFraction < fraction) {
                    fraction = cb.m_closestHitFraction;
                    met = &o;
                }
            }
        }
        if (fraction >= 1) continue;
        placeAt(b, fraction);
        if (met) {
            // The fraction is a share of the same step for both, so the two are put back to one
            // common moment. The met body is woken so that the contact is solved next step.
            placeAt(*met, fraction);
            met->body->activate(true);
        }
    }
}

// The order is fixed: sync first, so requests act on current poses, then queued motion and
// springs, then Bullet. Breaks and pairs are read afterwards, from the finished step.
void PhysicsWorld::Step(double dt) {
    // Written this way round so that NaN is refused along with zero and negative times.
    if (!(dt > 0)) return;
    Sync(SyncFor::Step);
    boundsStale_ = false;
    PreStep(dt);
    ApplyJointSprings();
    SetSteppingWorld(this);
    // With 0 substeps Bullet takes one step of exactly dt and does no time-keeping of its own.
    world_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    SetSteppingWorld(nullptr);
    CheckJointBreaks();
    PostStep(dt);
    CollectPairs();
    stepped_ = true;
    ++steps_;
}

// Writes the poses of bodies that moved back to their transforms and carries their separate parts
// along. Sleeping bodies and kinematic ones without a move request are skipped, so their
// transforms are not touched.
void PhysicsWorld::PostStep(double) {
    written_.clear();
    integrated_.clear();
    for (int slot = 0; slot < static_cast<int>(bodies_.size()); ++slot) {
        BodyEntry& b = bodies_[slot];
        if (!b.live || !b.ref.get()) continue;
        if (b.kinematic) {
            if (!b.kinematicMoving) continue;
            b.kinematicMoving = false;
            world_->updateSingleAabb(b.body.get());
        } else if (!b.body->isActive()) {
            continue;
        } else {
            // The list Sync goes through when a query needs fresh boxes; kinematic bodies had
            // theirs refreshed just above.
            integrated_.push_back(slot);
        }
        written_.push_back(slot);
    }
    OrderParentsFirst(written_);
    for (int slot : written_) {
        BodyEntry& b = bodies_[slot];
        // Bullet's pose is that of the centre of mass; taking comFrame off again gives the pose of
        // the object.
        btTransform objectPose = b.body->getWorldTransform() * b.comFrame.inverse();
        ShowPose(b, *b.ref.get(), objectPose);
        b.showsInterpolated = false;
        for (int s : b.colliders) {
            ColliderEntry& e = colliders_[s];
            if (!e.object) continue;
            btTransform pose = objectPose * e.inBody;
            // Equal poses leave the part without an apparent velocity until PreStep gives it one.
            e.object->setWorldTransform(pose);
            e.object->setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(e.object.get());
        }
    }
    // Queries before the next step see where the bodies went (see Sync).
    boundsStale_ = true;
    ForgetOwnWrites();  // nothing else moved since the step's sync
}
void PhysicsWorld::OrderParentsFirst(std::vector<int>& slots) const {
    if (!nestedBodies_) return;
    // A body inside another body's tree (a ragdoll's bones) is written after
    // it, or the parent's write would carry it off its pose.
    auto depth = [&](int slot) {
        int d = 0;
        for (const Transform* t = bodies_[slot].ref->transform().parent(); t; t = t->parent()) ++d;
        return d;
    };
    std::vector<std::pair<int, int>> order;
    for (int slot : slots) order.emplace_back(depth(slot), slot);
    // Sorting by depth puts parents ahead: slots 4, 5, 6 at depths 2, 0, 1 become 5, 6, 4. The
    // stable sort keeps slots of equal depth in their given order.
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < order.size(); ++i) slots[i] = order[i].second;
}

// Writes a pose to the transform and records it as our own. With the versions noted for the body
// and its colliders, the next Sync does not take the write for a script's move and teleport the
// body.
void PhysicsWorld::ShowPose(BodyEntry& b, Rigidbody& rb, const btTransform& objectPose) {
    Transform& t = rb.transform();
    t.SetPositionAndRotation(FromBt(objectPose.getOrigin()), FromBt(objectPose.getRotation()).normalized());
    b.version = t.version();
    b.shown = true;
    // Read back from the transform and not copied from the input, since going through a parent may
    // round the values and SyncBodyPose compares them exactly.
    b.shownPosition = t.position();
    b.shownRotation = t.rotation();
    for (int s : b.colliders) {
        ColliderEntry& e = colliders_[s];
        if (Collider* c = e.ref.get()) e.version = c->transform().version();
    }
}

// Shows interpolated bodies between their last two step poses, so motion looks smooth when frames
// and steps do not coincide. Only the transforms change; Bullet's bodies keep the true pose, and
// the next step starts from that.
void PhysicsWorld::Interpolate(float fraction) {
    fraction = std::clamp(fraction, 0.f, 1.f);
    if (std::none_of(bodies_.begin(), bodies_.end(), [](const BodyEntry& b) { return b.live && b.interpolate; })) {
        return;
    }
    // Moves made since the step (its callbacks) go in first, so that only
    // our own writes are forgotten after them.
    Sync(SyncFor::Writes);
    bool any = false;
    written_.clear();
    for (int slot = 0; slot < static_cast<int>(bodies_.size()); ++slot) {
        BodyEntry& b = bodies_[slot];
        if (!b.live || !b.interpolate || b.kinematic || !b.ref.get()) continue;
        // A script moved it: that wins (checked before any of our writes move children).
        if (b.ref->transform().version() != b.version) continue;
        written_.push_back(slot);
    }
    OrderParentsFirst(written_);
    for (int slot : written_) {
        BodyEntry& b = bodies_[slot];
        Rigidbody* rb = b.ref.get();
        const btTransform& now = b.body->getWorldTransform();
        // ShowPose runs once here, to replace a blended pose by the final one; after that the
        // sleeping body costs no more writes.
        if (!b.body->isActive()) {
            // Gone to sleep: show where it stopped.
            if (b.showsInterpolated) {
                ShowPose(b, *rb, now * b.comFrame.inverse());
                any = true;
            }
            b.showsInterpolated = false;
            continue;
        }
        // A fraction of 0.25 between x = 0 and x = 4 shows x = 1. The blend is made at the centre
        // of mass, so a spinning body turns about it and its origin follows the arc.
        btTransform between(b.previousPose.getRotation().slerp(now.getRotation(), fraction),
                            b.previousPose.getOrigin().lerp(now.getOrigin(), fraction));
        ShowPose(b, *rb, between * b.comFrame.inverse());
        b.showsInterpolated = true;
        any = true;
    }
    if (any) ForgetOwnWrites();
}

// ---------------------------------------------------------------------------
// Debug drawing

void PhysicsWorld::SetLineSink(Physics::LineSink sink) { drawer_->sink = std::move(sink); }

// Without a sink nothing is synced or drawn.
void PhysicsWorld::DebugDraw() {
    if (!drawer_->sink) return;
    Sync();
    // Attached only while drawing: Bullet reads the drawer's mode when stepping.
    world_->setDebugDrawer(drawer_.get());
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
}

}  // namespace engine::detail
