// The physics world: registration of colliders and bodies, pushing transform
// writes into Bullet, the step, pose write-back and contact/trigger events.
#include "engine/physics/detail/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/MeshShapeData.h"
#include "engine/core/Engine.h"

namespace engine::detail {

namespace {

constexpr float kContactOffset = 0.01f;       // m: solid contacts count as touching within this gap
constexpr float kSleepLinear = 0.1f;          // m/s
constexpr float kSleepAngular = 0.1f;         // rad/s
constexpr float kSleepDelay = 0.4f;           // s of quiet before a body sleeps
constexpr float kPoseTolerance = 1e-5f;       // m and quaternion units: smaller changes are not pushed
constexpr float kMinMass = 1e-7f;             // kg

// The world being stepped: its collision matrix applies to compound parts.
// Null during queries, which filter by their own mask.
PhysicsWorld* g_stepping = nullptr;

int SlotOfShape(const btCollisionShape* s) { return s ? s->getUserIndex() : -1; }

bool ChildShapesMayPair(const btCollisionShape* a, const btCollisionShape* b) {
    if (!g_stepping) return true;
    int sa = SlotOfShape(a), sb = SlotOfShape(b);
    if (sa < 0 || sb < 0) return true;
    return g_stepping->PairAllowed(sa, sb);
}

int SlotOfWrapper(const PhysicsWorld& w, const btCollisionObjectWrapper* wrap, int index) {
    int s = SlotOfShape(wrap->getCollisionShape());
    if (s >= 0 && w.Entry(s)) return s;
    return w.ColliderSlotOf(wrap->getCollisionObject(), index);
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    if (!g_stepping) return false;
    const ColliderEntry* a = g_stepping->Entry(SlotOfWrapper(*g_stepping, w0, index0));
    const ColliderEntry* b = g_stepping->Entry(SlotOfWrapper(*g_stepping, w1, index1));
    if (!a || !b) return false;
    cp.m_combinedFriction =
        PhysicMaterial::Combine(a->material.dynamicFriction, a->material.frictionCombine, b->material.dynamicFriction,
                                b->material.frictionCombine);
    cp.m_combinedRestitution = PhysicMaterial::Combine(a->material.bounciness, a->material.bounceCombine,
                                                       b->material.bounciness, b->material.bounceCombine);
    return true;
}

bool Same(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseTolerance * kPoseTolerance) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.f) < kPoseTolerance;
}

uint64_t PairKey(int idA, int idB) {
    uint32_t lo = static_cast<uint32_t>(std::min(idA, idB)), hi = static_cast<uint32_t>(std::max(idA, idB));
    return (uint64_t(lo) << 32) | hi;
}
int KeyLow(uint64_t key) { return static_cast<int>(key >> 32); }
int KeyHigh(uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFu); }

bool PairLess(const PairRecord& a, const PairRecord& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.trigger < b.trigger;
}

struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world.ObjectsMayPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld& world;
};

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
    void integrateTransforms(btScalar timeStep) override {
        owner_.LimitVelocities();
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        owner_.SweepContinuous();
    }

private:
    PhysicsWorld& owner_;  // owns this world
};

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

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    drawer_ = std::make_unique<DebugDrawer>();
    for (uint32_t& row : layerMatrix_) row = kAllLayers;
    // Process-wide Bullet hooks; they act only while a world is being stepped.
    gCompoundChildShapePairCallback = &ChildShapesMayPair;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayPair;
    gContactAddedCallback = &ContactAdded;
    gDeactivationTime = kSleepDelay;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave in their OnDisable; whatever is left goes now.
    for (auto& e : colliders_) {
        if (e.object) world_->removeCollisionObject(e.object.get());
    }
    for (auto& b : bodies_) {
        if (b.body) world_->removeRigidBody(b.body.get());
    }
    colliders_.clear();
    bodies_.clear();
    world_.reset();
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return *world_; }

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
    if (c.slot_ >= 0) return;
    int slot = NewColliderSlot();
    ColliderEntry& e = colliders_[slot];
    e = ColliderEntry{};
    e.ref = Ref<Collider>(&c);
    e.id = c.instanceId();
    e.live = true;
    e.material = c.material_;
    c.slot_ = slot;
    dirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool deliverExits) {
    int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot].ref.get() != &c) return;
    if (deliverExits) {
        RemovePairsOf(colliders_[slot].id, c.IsPendingDestroy());
    } else {
        RemovePairsOf(colliders_[slot].id, false);
        int id = colliders_[slot].id;
        std::erase_if(queuedExits_, [id](const PairRecord& p) { return KeyLow(p.key) == id || KeyHigh(p.key) == id; });
    }
    DetachCollider(slot);
    colliders_[slot] = ColliderEntry{};
    freeColliders_.push_back(slot);
    c.slot_ = -1;
    dirty_ = true;
}

void PhysicsWorld::ColliderChanged(const Collider& c) {
    int slot = c.slot_;
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot].ref.get() != &c) return;
    colliders_[slot].shapeDirty = true;
    dirty_ = true;
}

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

int PhysicsWorld::FindBodySlot(const Collider& c) const {
    for (const GameObject* g = &c.gameObject(); g; g = g->parent()) {
        if (Rigidbody* rb = g->GetComponent<Rigidbody>()) {
            int s = rb->slot_;
            if (s >= 0 && s < static_cast<int>(bodies_.size()) && bodies_[s].ref.get() == rb) return s;
            return -1;
        }
    }
    return -1;
}

btTransform PhysicsWorld::ObjectPose(const Transform& t) const {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

void PhysicsWorld::SyncCollider(int slot, Collider& c) {
    ColliderEntry& e = colliders_[slot];
    const Transform& t = c.transform();
    int layer = c.gameObject().layer;
    uint64_t v = t.version();
    bool trigger = c.isTrigger_;
    if (e.attached && !e.recheck && !e.shapeDirty && v == e.version && layer == e.layer && trigger == e.trigger) {
        return;
    }
    e.recheck = false;
    e.version = v;
    int body = FindBodySlot(c);
    Vec3 scale = t.lossyScale();
    bool rebuild = e.shapeDirty || !e.built.shape || !(scale == e.scale);
    if (!e.attached || body != e.body || rebuild || trigger != e.trigger || layer != e.layer) {
        DetachCollider(slot);
        e.layer = layer;
        e.trigger = trigger;
        if (rebuild) {
            e.scale = scale;
            e.built = BuildShape(c.shapeDesc(), scale);
            e.built.shape->setUserIndex(slot);
            e.shapeDirty = false;
        }
        AttachCollider(slot, body, c);
        return;
    }
    UpdateColliderPose(slot, c);
}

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
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                               response);
        obj->setWorldTransform(ShapeWorldPose(c, e.built.offset));
        // Triggers stay awake so they keep seeing sleeping bodies.
        obj->forceActivationState(e.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world_->addCollisionObject(obj.get(), 1, -1);
        e.object = std::move(obj);
        if (!e.trigger) WakeAround(*e.object);
        return;
    }
    BodyEntry& b = bodies_[bodySlot];
    Rigidbody* rb = b.ref.get();
    btTransform bodyPose = rb ? ObjectPose(rb->transform()) : btTransform::getIdentity();
    e.inBody = bodyPose.inverse() * ShapeWorldPose(c, e.built.offset);
    b.colliders.push_back(slot);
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
        obj->forceActivationState(DISABLE_DEACTIVATION);
        obj->setWorldTransform(bodyPose * e.inBody);
        obj->setInterpolationWorldTransform(bodyPose * e.inBody);
        world_->addCollisionObject(obj.get(), 1, -1);
        e.object = std::move(obj);
        return;
    }
    e.compoundChild = true;
    bool wasEmpty = b.compound->getNumChildShapes() == 0;
    b.compound->addChildShape(b.comFrame.inverse() * e.inBody, shape);
    b.massDirty = true;
    dirty_ = true;
    if (wasEmpty) SwapBodyShape(b);
}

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

void PhysicsWorld::UpdateColliderPose(int slot, Collider& c) {
    ColliderEntry& e = colliders_[slot];
    btTransform world = ShapeWorldPose(c, e.built.offset);
    if (e.body < 0) {
        if (!e.object || Same(e.object->getWorldTransform(), world)) return;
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
    bool moved = !Same(inBody, e.inBody);
    if (moved) e.inBody = inBody;
    if (e.compoundChild) {
        if (!moved) return;
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            if (b.compound->getChildShape(i) == e.built.shape.get()) {
                b.compound->updateChildTransform(i, b.comFrame.inverse() * e.inBody, true);
                break;
            }
        }
        b.massDirty = true;
        dirty_ = true;
        return;
    }
    if (e.object) {
        e.object->setWorldTransform(bodyPose * e.inBody);
        e.object->setInterpolationWorldTransform(bodyPose * e.inBody);
        world_->updateSingleAabb(e.object.get());
    }
}

void PhysicsWorld::WakeAround(const btCollisionObject& obj) {
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    WakeCallback cb;
    broadphase_->aabbTest(lo, hi, cb);
}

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
// Bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.slot_ >= 0) return;
    int slot = NewBodySlot();
    BodyEntry& b = bodies_[slot];
    b = BodyEntry{};
    b.ref = Ref<Rigidbody>(&rb);
    b.id = rb.instanceId();
    b.live = true;
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, kMinMass), nullptr, b.empty.get(),
                                                  btVector3(1, 1, 1));
    info.m_linearDamping = 0;  // drag is ours (1 / (1 + drag dt))
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(kBodyObject);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btTransform pose = ObjectPose(rb.transform());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.version = rb.transform().version();
    b.kinematic = rb.isKinematic_;
    rb.slot_ = slot;
    ApplyBodyKind(b, rb);
    world_->addRigidBody(b.body.get(), 1, -1);
    ApplyBodySettings(b, rb);
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.velocity_ = Vec3::zero();
    rb.angularVelocity_ = Vec3::zero();
    MarkSubtreeColliders(rb.gameObject());
    b.massDirty = true;
    dirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = Body(rb);
    if (!b) return;
    int slot = rb.slot_;
    std::vector<int> attached = b->colliders;
    for (int s : attached) {
        DetachCollider(s);
        colliders_[s].recheck = true;
    }
    world_->removeRigidBody(b->body.get());
    bodies_[slot] = BodyEntry{};
    freeBodies_.push_back(slot);
    rb.slot_ = -1;
    dirty_ = true;
}

BodyEntry* PhysicsWorld::Body(const Rigidbody& rb) {
    int s = rb.slot_;
    if (s < 0 || s >= static_cast<int>(bodies_.size()) || bodies_[s].ref.get() != &rb) return nullptr;
    return &bodies_[s];
}

void PhysicsWorld::MarkSubtreeColliders(GameObject& root) {
    root.ForEachInTree([&](GameObject& g) {
        for (const auto& comp : g.components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && ColliderOf(*c)) colliders_[c->slot_].recheck = true;
        }
    });
    dirty_ = true;
}

void PhysicsWorld::SwapBodyShape(BodyEntry& b) {
    btCollisionShape* want = b.compound->getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(b.compound.get())
                                                                 : static_cast<btCollisionShape*>(b.empty.get());
    if (b.body->getCollisionShape() == want) return;
    world_->removeRigidBody(b.body.get());
    b.body->setCollisionShape(want);
    world_->addRigidBody(b.body.get(), 1, -1);
    if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
}

void PhysicsWorld::BodyKindChanged(Rigidbody& rb) {
    BodyEntry* b = Body(rb);
    if (!b) return;
    world_->removeRigidBody(b->body.get());
    b->kinematic = rb.isKinematic_;
    ApplyBodyKind(*b, rb);
    world_->addRigidBody(b->body.get(), 1, -1);
    ApplyBodySettings(*b, rb);
    b->massDirty = true;
    dirty_ = true;
    // Kinematic parts (triggers, meshes) pair differently now.
    for (int s : b->colliders) colliders_[s].recheck = true;
}

void PhysicsWorld::BodyMassChanged(Rigidbody& rb) {
    if (BodyEntry* b = Body(rb)) {
        b->massDirty = true;
        dirty_ = true;
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (BodyEntry* b = Body(rb)) ApplyBodySettings(*b, rb);
}

void PhysicsWorld::ApplyBodyKind(BodyEntry& b, Rigidbody&) {
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

void PhysicsWorld::ApplyBodySettings(BodyEntry& b, Rigidbody& rb) {
    btRigidBody& body = *b.body;
    b.maxAngular = rb.maxAngularVelocity_;
    b.detection = rb.detection_;
    b.freezeRotation = static_cast<int>(rb.constraints_) & static_cast<int>(RigidbodyConstraints::FreezeRotation);
    if (rb.useGravity_ && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    auto freeze = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints_, f) ? 0.f : 1.f; };
    body.setLinearFactor(btVector3(freeze(RigidbodyConstraints::FreezePositionX),
                                   freeze(RigidbodyConstraints::FreezePositionY),
                                   freeze(RigidbodyConstraints::FreezePositionZ)));
    if (b.freezeRotation) {
        // Gyroscopic terms would turn the body about a frozen axis.
        body.setFlags(body.getFlags() & ~(BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                          BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
    } else {
        body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    if (rb.detection_ != CollisionDetectionMode::Discrete) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        float smallest = b.compound->getNumChildShapes() ? (hi - lo)[(hi - lo).minAxis()] : 0.1f;
        body.setCcdMotionThreshold(std::max(0.001f, smallest * 0.5f));
        body.setCcdSweptSphereRadius(std::max(0.001f, smallest * 0.4f));
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::ApplyMassProps(BodyEntry& b, Rigidbody& rb) {
    b.massDirty = false;
    double mass = std::max(rb.mass_, kMinMass);
    struct Part {
        double volume;
        btVector3 centre;
        btMatrix3x3 basis;
        btVector3 unit;
    };
    std::vector<Part> parts;
    double total = 0;
    for (int s : b.colliders) {
        const ColliderEntry& e = colliders_[s];
        if (!e.compoundChild || e.built.volume <= 0) continue;
        parts.push_back({e.built.volume, e.inBody * e.built.massCentre, e.inBody.getBasis(), e.built.unitInertia});
        total += e.built.volume;
    }
    btVector3 com(0, 0, 0);
    if (total > 0) {
        double c[3] = {0, 0, 0};
        for (const Part& p : parts) {
            for (int i = 0; i < 3; ++i) c[i] += p.volume * p.centre[i];
        }
        com.setValue(float(c[0] / total), float(c[1] / total), float(c[2] / total));
    }
    b.computedCom = FromBt(com);
    btVector3 useCom = rb.explicitCom_ ? ToBt(rb.com_) : com;
    // Inertia tensor about the centre of mass, in the object's frame.
    double t[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    if (total > 0) {
        for (const Part& p : parts) {
            double m = mass * p.volume / total;
            btVector3 d = p.centre - useCom;
            double dd = d.dot(d);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    double rot = 0;
                    for (int k = 0; k < 3; ++k) rot += double(p.basis[i][k]) * p.unit[k] * p.basis[j][k];
                    t[i][j] += m * rot + m * ((i == j ? dd : 0) - double(d[i]) * d[j]);
                }
            }
        }
    } else {
        // No solid shape: a 0.5 m ball's worth, so torques still turn it sanely.
        for (int i = 0; i < 3; ++i) t[i][i] = 0.1 * mass;
    }
    double off = std::fabs(t[0][1]) + std::fabs(t[0][2]) + std::fabs(t[1][2]);
    double trace = t[0][0] + t[1][1] + t[2][2];
    if (off <= 1e-7 * trace) {
        b.computedInertia = Vec3(float(t[0][0]), float(t[1][1]), float(t[2][2]));
        b.computedInertiaRotation = Quat::identity();
    } else {
        auto f = [&](int i, int j) { return static_cast<btScalar>(t[i][j]); };
        btMatrix3x3 m{f(0, 0), f(0, 1), f(0, 2), f(1, 0), f(1, 1), f(1, 2), f(2, 0), f(2, 1), f(2, 2)};
        btMatrix3x3 rot;
        rot.setIdentity();
        m.diagonalize(rot, 1e-9f, 32);  // m becomes diagonal: rot * m_old * rot^T
        btQuaternion q;
        rot.getRotation(q);  // from the principal frame to the object's
        b.computedInertia = Vec3(m[0][0], m[1][1], m[2][2]);
        b.computedInertiaRotation = FromBt(q).normalized();
    }
    Vec3 inertia = rb.explicitInertia_ ? rb.inertia_ : b.computedInertia;
    Quat inertiaRot = rb.explicitInertiaRotation_ ? rb.inertiaRotation_ : b.computedInertiaRotation;
    btVector3 local = ToBt(inertia);
    btQuaternion frameRot = ToBt(inertiaRot);
    if (b.freezeRotation) {
        // Freezes act about the object's own axes: use its frame, dropping the
        // products of inertia the frozen axes would have coupled.
        btMatrix3x3 r(frameRot);
        btVector3 diag;
        for (int i = 0; i < 3; ++i) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += double(r[i][k]) * local[k] * r[i][k];
            diag[i] = float(s);
        }
        local = diag;
        frameRot = btQuaternion::getIdentity();
        if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationX)) local.setX(0);
        if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationY)) local.setY(0);
        if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    }
    btTransform frame(frameRot, useCom);
    if (!Same(frame, b.comFrame)) {
        b.comFrame = frame;
        btTransform inv = frame.inverse();
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const ColliderEntry* e = Entry(b.compound->getChildShape(i)->getUserIndex());
            if (e) b.compound->updateChildTransform(i, inv * e->inBody, false);
        }
        b.compound->recalculateLocalAabb();
    }
    btTransform pose = ObjectPose(rb.transform()) * b.comFrame;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        b.body->setMassProps(float(mass), local);
    }
    b.body->updateInertiaTensor();
    ApplyBodySettings(b, rb);
    if (b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
}

void PhysicsWorld::TeleportBody(BodyEntry& b, Rigidbody& rb) {
    btTransform pose = ObjectPose(rb.transform()) * b.comFrame;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.body->activate(true);
    world_->updateSingleAabb(b.body.get());
}

void PhysicsWorld::LimitVelocities() {
    for (BodyEntry& b : bodies_) {
        if (!b.live || b.kinematic) continue;
        btRigidBody& body = *b.body;
        if (!body.isActive()) continue;
        btVector3 w = body.getAngularVelocity();
        if (b.freezeRotation) {
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            btVector3 local = basis.transpose() * w;
            if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationX)) local.setX(0);
            if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationY)) local.setY(0);
            if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
            w = basis * local;
        }
        float len = w.length();
        if (b.maxAngular >= 0 && len > b.maxAngular && len > 0) w *= b.maxAngular / len;
        body.setAngularVelocity(w);
    }
}

btVector3 PhysicsWorld::ProjectFrozen(const BodyEntry& b, const btVector3& w) const {
    if (!b.freezeRotation) return w;
    const btMatrix3x3& basis = b.body->getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * w;
    if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationX)) local.setX(0);
    if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationY)) local.setY(0);
    if (b.freezeRotation & int(RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    return basis * local;
}

// ---------------------------------------------------------------------------
// Sync and step

void PhysicsWorld::Sync(bool full) {
    if (syncing_) return;
    // Layers are plain fields: only full scans (before each step) see their changes.
    if (!full && !dirty_ && Transform::changeStamp() == syncedStamp_) return;
    syncing_ = true;
    dirty_ = false;
    for (int slot = 0; slot < static_cast<int>(colliders_.size()); ++slot) {
        if (!colliders_[slot].live) continue;
        if (Collider* c = colliders_[slot].ref.get()) SyncCollider(slot, *c);
    }
    for (BodyEntry& b : bodies_) {
        if (!b.live) continue;
        Rigidbody* rb = b.ref.get();
        if (!rb) continue;
        uint64_t v = rb->transform().version();
        if (b.massDirty) ApplyMassProps(b, *rb);
        if (v != b.version) {
            TeleportBody(b, *rb);
            b.version = v;
        }
    }
    syncedStamp_ = Transform::changeStamp();
    dirty_ = false;
    syncing_ = false;
}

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
                btTransform target(ToBt(b.hasMoveRotation ? b.moveRotation : t.rotation()),
                                   ToBt(b.hasMovePosition ? b.movePosition : t.position()));
                target = target * b.comFrame;
                btVector3 lin, ang;
                btTransformUtil::calculateVelocity(current, target, h, lin, ang);
                b.stepVelocity = lin;
                body.setWorldTransform(target);
                b.kinematicMoving = true;
                btTransform objectPose = target * b.comFrame.inverse();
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
                body.setInterpolationWorldTransform(target);
                body.activate(true);
                b.previousPose = target;
            }
            b.stepVelocity = body.getLinearVelocity();
            bool pending = !b.force.isZero() || !b.accel.isZero() || !b.deltaV.isZero() || !b.torque.isZero() ||
                           !b.angAccel.isZero() || !b.angImpulse.isZero() || !b.deltaW.isZero();
            if (pending) {
                body.activate(true);
                btVector3 dv = b.force * (body.getInvMass() * h) + b.accel * h + b.deltaV;
                dv *= body.getLinearFactor();
                btVector3 dw = body.getInvInertiaTensorWorld() * (b.torque * h + b.angImpulse) +
                               ProjectFrozen(b, b.angAccel * h + b.deltaW);
                body.setLinearVelocity(body.getLinearVelocity() + dv);
                body.setAngularVelocity(body.getAngularVelocity() + dw);
            }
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
        b.force = b.accel = b.deltaV = b.torque = b.angAccel = b.angImpulse = b.deltaW = btVector3(0, 0, 0);
        b.hasMovePosition = b.hasMoveRotation = false;
    }
}

void PhysicsWorld::SweepContinuous() {
    // Bullet sweeps only convex body shapes; ours are compounds, so the
    // continuous bodies are swept here as spheres inside their shape.
    struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
        Sweep(const PhysicsWorld& w, const btRigidBody& me, const btVector3& from, const btVector3& to)
            : ClosestConvexResultCallback(from, to), world(w), self(me) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (other == &self || other->hasContactResponse() == false) return false;
            if (auto* rb = btRigidBody::upcast(other); rb && !rb->isStaticOrKinematicObject() && !dynamicToo) return false;
            return world.ObjectsMayPair(other, &self);
        }
        const PhysicsWorld& world;
        const btRigidBody& self;
        bool dynamicToo = false;
    };
    for (BodyEntry& b : bodies_) {
        if (!b.live || b.kinematic || b.detection == CollisionDetectionMode::Discrete) continue;
        btRigidBody& body = *b.body;
        if (!body.isActive() || body.getCcdSweptSphereRadius() <= 0) continue;
        btVector3 from = b.previousPose.getOrigin();
        btVector3 to = body.getWorldTransform().getOrigin();
        if ((to - from).length2() <= body.getCcdSquareMotionThreshold()) continue;
        btSphereShape sphere(body.getCcdSweptSphereRadius());
        Sweep cb(*this, body, from, to);
        cb.dynamicToo = b.detection == CollisionDetectionMode::ContinuousDynamic;
        btTransform a(b.previousPose.getRotation(), from), z(b.previousPose.getRotation(), to);
        world_->convexSweepTest(&sphere, a, z, cb, 0);
        if (!cb.hasHit() || cb.m_closestHitFraction >= 1) continue;
        btTransform stopped = body.getWorldTransform();
        stopped.setOrigin(from.lerp(to, cb.m_closestHitFraction));
        body.setWorldTransform(stopped);
        body.setInterpolationWorldTransform(stopped);
    }
}

void PhysicsWorld::Step(double dt) {
    if (!(dt > 0)) return;
    Sync(true);
    PreStep(dt);
    g_stepping = this;
    world_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    g_stepping = nullptr;
    PostStep(dt);
    CollectPairs();
    stepped_ = true;
    ++steps_;
}

void PhysicsWorld::PostStep(double) {
    for (BodyEntry& b : bodies_) {
        if (!b.live) continue;
        Rigidbody* rb = b.ref.get();
        if (!rb) continue;
        btRigidBody& body = *b.body;
        btTransform objectPose;
        if (b.kinematic) {
            if (!b.kinematicMoving) continue;
            b.kinematicMoving = false;
            world_->updateSingleAabb(&body);
        } else if (!body.isActive()) {
            continue;
        }
        objectPose = body.getWorldTransform() * b.comFrame.inverse();
        Transform& t = rb->transform();
        t.SetPositionAndRotation(FromBt(objectPose.getOrigin()), FromBt(objectPose.getRotation()).normalized());
        b.version = t.version();
        for (int s : b.colliders) {
            ColliderEntry& e = colliders_[s];
            Collider* c = e.ref.get();
            if (!c) continue;
            e.version = c->transform().version();
            if (e.object) {
                btTransform pose = objectPose * e.inBody;
                e.object->setWorldTransform(pose);
                e.object->setInterpolationWorldTransform(pose);
                world_->updateSingleAabb(e.object.get());
            }
        }
    }
    // Queries before the next step see where the bodies went.
    world_->updateAabbs();
    if (!dirty_) syncedStamp_ = Transform::changeStamp();
}

// ---------------------------------------------------------------------------
// Contacts and triggers

void PhysicsWorld::CollectPairs() {
    current_.clear();
    pairIndex_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            int s0 = ColliderSlotOf(o0, cp.m_index0), s1 = ColliderSlotOf(o1, cp.m_index1);
            const ColliderEntry* e0 = Entry(s0);
            const ColliderEntry* e1 = Entry(s1);
            if (!e0 || !e1 || s0 == s1) continue;
            bool trigger = e0->trigger || e1->trigger;
            if (cp.getDistance() > (trigger ? 0.f : kContactOffset)) continue;
            uint64_t key = PairKey(e0->id, e1->id);
            uint64_t mapKey = key ^ (trigger ? 0x8000000000000000ull : 0);
            size_t index;
            if (auto it = pairIndex_.find(mapKey); it != pairIndex_.end()) {
                index = it->second;
            } else {
                index = current_.size();
                pairIndex_.emplace(mapKey, index);
                PairRecord rec;
                rec.key = key;
                rec.trigger = trigger;
                bool firstIsA = e0->id < e1->id;
                const ColliderEntry* ea = firstIsA ? e0 : e1;
                const ColliderEntry* eb = firstIsA ? e1 : e0;
                rec.a = ea->ref;
                rec.b = eb->ref;
                rec.velA = ea->body >= 0 ? FromBt(bodies_[ea->body].stepVelocity) : Vec3::zero();
                rec.velB = eb->body >= 0 ? FromBt(bodies_[eb->body].stepVelocity) : Vec3::zero();
                current_.push_back(std::move(rec));
            }
            if (trigger) continue;
            PairRecord& rec = current_[index];
            // Bullet's normal lies on body 1 and points toward body 0.
            bool zeroIsA = KeyLow(key) == e0->id;
            btVector3 normalA = zeroIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            btVector3 point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
            ContactPoint c;
            c.point = FromBt(point);
            c.normal = FromBt(normalA);
            c.separation = cp.getDistance();
            c.thisCollider = rec.a;
            c.otherCollider = rec.b;
            rec.contacts.push_back(c);
            rec.impulse += FromBt(normalA * cp.getAppliedImpulse());
        }
    }
    std::sort(current_.begin(), current_.end(), PairLess);
}

void PhysicsWorld::RemovePairsOf(int id, bool immediate) {
    auto involves = [id](const PairRecord& p) { return KeyLow(p.key) == id || KeyHigh(p.key) == id; };
    std::vector<PairRecord> gone, kept;
    for (auto& p : pairs_) (involves(p) ? gone : kept).push_back(std::move(p));
    pairs_ = std::move(kept);
    std::erase_if(current_, involves);
    std::sort(gone.begin(), gone.end(), [](const PairRecord& x, const PairRecord& y) {
        if (x.trigger != y.trigger) return x.trigger > y.trigger;
        return x.key < y.key;
    });
    if (immediate) {
        for (const auto& p : gone) Deliver(p, kExit);
    } else {
        for (auto& p : gone) queuedExits_.push_back(std::move(p));
    }
}

void PhysicsWorld::FlushExits(Collider& c) {
    int id = c.instanceId();
    std::vector<PairRecord> mine;
    for (auto& p : queuedExits_) {
        if (KeyLow(p.key) == id || KeyHigh(p.key) == id) mine.push_back(p);
    }
    std::erase_if(queuedExits_, [id](const PairRecord& p) { return KeyLow(p.key) == id || KeyHigh(p.key) == id; });
    for (const auto& p : mine) Deliver(p, kExit);
}

void PhysicsWorld::DeliverCallbacks() {
    if (!stepped_) return;
    stepped_ = false;
    std::vector<PairRecord> previous = std::move(pairs_);
    pairs_ = current_;
    std::vector<PairRecord> exits = std::move(queuedExits_);
    queuedExits_.clear();
    std::vector<const PairRecord*> enters, stays;
    // Both lists are sorted by (key, kind): walk them together.
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous.size() && PairLess(previous[i], current_[j]))) {
            exits.push_back(previous[i++]);
        } else if (i == previous.size() || PairLess(current_[j], previous[i])) {
            enters.push_back(&current_[j++]);
        } else {
            stays.push_back(&current_[j++]);
            ++i;
        }
    }
    std::stable_sort(exits.begin(), exits.end(), PairLess);
    std::vector<PairRecord> enterCopies, stayCopies;
    enterCopies.reserve(enters.size());
    for (const PairRecord* p : enters) enterCopies.push_back(*p);
    stayCopies.reserve(stays.size());
    for (const PairRecord* p : stays) stayCopies.push_back(*p);
    for (bool trigger : {true, false}) {
        for (const auto& p : exits) {
            if (p.trigger == trigger) Deliver(p, kExit);
        }
        for (const auto& p : enterCopies) {
            if (p.trigger == trigger) Deliver(p, kEnter);
        }
        for (const auto& p : stayCopies) {
            if (p.trigger == trigger) Deliver(p, kStay);
        }
    }
}

namespace {

// Enabled behaviours that hear about `c`'s contacts: on its object, then on
// its body's object when that is another one.
void CollectReceivers(Collider& c, std::vector<Ref<Behaviour>>& out) {
    auto collect = [&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (const auto& comp : g.components()) {
            auto* b = dynamic_cast<Behaviour*>(comp.get());
            if (!b || dynamic_cast<Collider*>(b)) continue;
            out.emplace_back(b);
        }
    };
    collect(c.gameObject());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
}

Collision MakeCollision(const PairRecord& p, bool forA) {
    Collision col;
    Collider* other = (forA ? p.b : p.a).get();
    col.collider = forA ? p.b : p.a;
    if (other) {
        col.rigidbody = Ref<Rigidbody>(other->attachedRigidbody());
        col.gameObject = Ref<GameObject>(&other->gameObject());
    }
    col.relativeVelocity = forA ? p.velB - p.velA : p.velA - p.velB;
    col.impulse = forA ? p.impulse : -p.impulse;
    col.contacts = p.contacts;
    if (!forA) {
        for (ContactPoint& c : col.contacts) {
            c.normal = -c.normal;
            std::swap(c.thisCollider, c.otherCollider);
        }
    }
    return col;
}

}  // namespace

void PhysicsWorld::Deliver(const PairRecord& p, int what) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? p.a : p.b).get();
        Collider* other = (side == 0 ? p.b : p.a).get();
        if (!self || !other) continue;
        std::vector<Ref<Behaviour>> targets;
        CollectReceivers(*self, targets);
        if (targets.empty()) continue;
        Collision col;
        if (!p.trigger) col = MakeCollision(p, side == 0);
        for (const auto& ref : targets) {
            Behaviour* b = ref.get();
            Collider* arg = (side == 0 ? p.b : p.a).get();
            if (!b || !arg || b->IsPendingDestroy() || !b->isActiveAndEnabled()) continue;
            if (p.trigger) {
                switch (what) {
                    case kEnter:
                        engine->SafeCall(b, "OnTriggerEnter", [&] { PhysicsCallbacks::TriggerEnter(*b, *arg); });
                        break;
                    case kStay:
                        engine->SafeCall(b, "OnTriggerStay", [&] { PhysicsCallbacks::TriggerStay(*b, *arg); });
                        break;
                    default:
                        engine->SafeCall(b, "OnTriggerExit", [&] { PhysicsCallbacks::TriggerExit(*b, *arg); });
                        break;
                }
            } else {
                switch (what) {
                    case kEnter:
                        engine->SafeCall(b, "OnCollisionEnter", [&] { PhysicsCallbacks::CollisionEnter(*b, col); });
                        break;
                    case kStay:
                        engine->SafeCall(b, "OnCollisionStay", [&] { PhysicsCallbacks::CollisionStay(*b, col); });
                        break;
                    default:
                        engine->SafeCall(b, "OnCollisionExit", [&] { PhysicsCallbacks::CollisionExit(*b, col); });
                        break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Filtering

PhysicsWorld::Side PhysicsWorld::Classify(const btCollisionObject* obj) const {
    Side s;
    if (!obj) return s;
    int slot = obj->getUserIndex();
    switch (obj->getUserIndex2()) {
        case kBodyObject:
            if (slot < 0 || slot >= static_cast<int>(bodies_.size()) || !bodies_[slot].live) return s;
            s.known = true;
            s.body = slot;
            s.solidBody = bodies_[slot].compound->getNumChildShapes() > 0;
            s.dynamicSolid = s.solidBody && !bodies_[slot].kinematic;
            return s;
        case kColliderObject:
            if (!Entry(slot)) return s;
            s.known = true;
            s.collider = slot;
            s.body = colliders_[slot].body;
            s.trigger = colliders_[slot].trigger;
            return s;
        default: return s;
    }
}

bool PhysicsWorld::ObjectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa = Classify(a), sb = Classify(b);
    if (!sa.known || !sb.known) return false;
    if (sa.body >= 0 && sa.body == sb.body) return false;  // one body's colliders never pair
    if (sa.collider < 0 && !sa.solidBody) return false;
    if (sb.collider < 0 && !sb.solidBody) return false;
    if (sa.trigger || sb.trigger) {
        if (sa.body < 0 && sb.body < 0) return false;  // a trigger pair needs a body on one side
    } else if (!sa.dynamicSolid && !sb.dynamicSolid) {
        return false;  // a collision pair needs a dynamic body
    }
    if (sa.collider >= 0 && sb.collider >= 0) return PairAllowed(sa.collider, sb.collider);
    return true;  // compound parts are filtered one by one
}

bool PhysicsWorld::PairAllowed(int slotA, int slotB) const {
    const ColliderEntry* a = Entry(slotA);
    const ColliderEntry* b = Entry(slotB);
    if (!a || !b) return false;
    if (a->layer >= 0 && a->layer < kLayerCount && b->layer >= 0 && b->layer < kLayerCount &&
        !((layerMatrix_[a->layer] >> b->layer) & 1u)) {
        return false;
    }
    if (!ignoredPairs_.empty() && ignoredPairs_.count(PairKey(a->id, b->id))) return false;
    return true;
}

void PhysicsWorld::RefilterAll() {
    // Pairs are filtered when they form: re-form every pair.
    for (auto& e : colliders_) {
        if (e.object) {
            world_->removeCollisionObject(e.object.get());
            world_->addCollisionObject(e.object.get(), 1, -1);
        }
    }
    for (auto& b : bodies_) {
        if (!b.live) continue;
        world_->removeRigidBody(b.body.get());
        world_->addRigidBody(b.body.get(), 1, -1);
        if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
    }
}

void PhysicsWorld::Refilter(int slot) {
    const ColliderEntry* e = Entry(slot);
    if (!e) return;
    if (e->object) {
        world_->removeCollisionObject(e->object.get());
        world_->addCollisionObject(e->object.get(), 1, -1);
    } else if (e->body >= 0) {
        BodyEntry& b = bodies_[e->body];
        world_->removeRigidBody(b.body.get());
        world_->addRigidBody(b.body.get(), 1, -1);
        if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
    }
}

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (BodyEntry& b : bodies_) {
        if (!b.live) continue;
        if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
        b.body->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b);
        return;
    }
    bool before = GetIgnoreLayerCollision(a, b);
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    if (before != ignore) RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !((layerMatrix_[a] >> b) & 1u);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    uint64_t key = PairKey(a.instanceId(), b.instanceId());
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
    if (!changed) return;
    if (a.slot_ >= 0) Refilter(a.slot_);
    if (b.slot_ >= 0) Refilter(b.slot_);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(PairKey(a.instanceId(), b.instanceId())) != 0;
}

// ---------------------------------------------------------------------------
// Debug drawing

void PhysicsWorld::SetLineSink(Physics::LineSink sink) { drawer_->sink = std::move(sink); }

void PhysicsWorld::DebugDraw() {
    if (!drawer_->sink) return;
    Sync();
    // Attached only while drawing: Bullet reads the drawer's mode when stepping.
    world_->setDebugDrawer(drawer_.get());
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
}

}  // namespace engine::detail
