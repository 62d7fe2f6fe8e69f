// Contacts and triggers: the touching pairs each step leaves, their enter,
// stay and exit callbacks, and the filtering that decides which colliders
// may pair (one body's parts never, the collision matrix, the ignore list).
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

constexpr float kContactOffset = 0.01f;  // m: solid contacts count as touching within this gap

// The world being stepped: its collision matrix applies to compound parts.
// Null during queries, which filter by their own mask.
PhysicsWorld* g_stepping = nullptr;

// Bullet starts a shape's user index at -1, so both a null shape and one that was never tagged
// read as "no slot".
int SlotOfShape(const btCollisionShape* s) { return s ? s->getUserIndex() : -1; }

// Bullet asks this for pairs of child shapes inside compounds, where the broadphase filter saw
// whole bodies and could not judge the parts. An untagged shape passes here, because there is no
// collider to look up.
bool ChildShapesMayPair(const btCollisionShape* a, const btCollisionShape* b) {
    if (!g_stepping) return true;
    int sa = SlotOfShape(a), sb = SlotOfShape(b);
    if (sa < 0 || sb < 0) return true;
    return g_stepping->PairAllowed(sa, sb);
}

// For a compound part the wrapper carries the child shape, so its own tag names the collider
// directly. When the tag is missing or its entry is gone, the collision object and child index are
// used instead.
int SlotOfWrapper(const PhysicsWorld& w, const btCollisionObjectWrapper* wrap, int index) {
    int s = SlotOfShape(wrap->getCollisionShape());
    if (s >= 0 && w.Entry(s)) return s;
    return w.ColliderSlotOf(wrap->getCollisionObject(), index);
}

// Replaces the friction and bounciness Bullet mixed for a new contact point with the two
// materials' own combine rules. Bullet calls this only when one of the objects carries the custom
// material callback flag. If either collider has no entry, Bullet's values stay.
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

// Orders by key, then solid before trigger for the same key. DeliverCallbacks walks two lists in
// step and relies on both having exactly this order.
bool PairLess(const PairRecord& a, const PairRecord& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.trigger < b.trigger;
}

bool IsTrigger(const btCollisionObjectWrapper* w) {
    if (!g_stepping) return false;
    const ColliderEntry* e = g_stepping->Entry(SlotOfWrapper(*g_stepping, w, w->m_index));
    return e && e->trigger;
}

// Box against box. A pair with a trigger only needs to know whether the two
// overlap (trigger pairs carry no contact data), and Bullet's box-box
// clipping, the cost of every look-ahead or sensor box resting on a car in a
// queue, is left to the solid pairs, done as Bullet's own algorithm does.
class BoxBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    // The manifold is made only if the dispatcher wants this pair to collide. Otherwise it stays
    // null and the other methods have nothing to do.
    BoxBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b) {
        if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
            manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    // The algorithm owns its manifold, so it goes back to the dispatcher here. Without this,
    // CollectPairs would go on seeing the pair's last points.
    ~BoxBoxAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (!manifold_) return;
        const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
        const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
        out->setPersistentManifold(manifold_);
        if (IsTrigger(a) || IsTrigger(b)) {
            // Cleared first so that boxes which no longer overlap leave a manifold without points,
            // which CollectPairs skips.
            manifold_->clearManifold();
            btVector3 normal;
            btScalar depth = 0;
            if (BoxesOverlap(boxA->getHalfExtentsWithMargin(), a->getWorldTransform(), boxB->getHalfExtentsWithMargin(),
                             b->getWorldTransform(), normal, depth)) {
                const btVector3 middle = (a->getWorldTransform().getOrigin() + b->getWorldTransform().getOrigin()) * 0.5f;
                // The depth is passed as a negative distance, which passes the trigger limit of 0
                // in CollectPairs. Two unit-half-extent boxes 1.5 apart along x have a reach of 2
                // and a depth of 0.5, so the point's distance is -0.5.
                out->addContactPoint(normal, middle, -depth);
            }
            return;
        }
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        input.m_transformA = a->getWorldTransform();
        input.m_transformB = b->getWorldTransform();
        btBoxBoxDetector detector(boxA, boxB);
        detector.getClosestPoints(input, *out, info.m_debugDraw);
        // Persistent points kept from earlier steps are updated to the new transforms, and those
        // that separated or slid too far are dropped.
        out->refreshContactPoints();
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means no impact before the end of the step, so this algorithm never
        // shortens a motion.
        return 1;
    }
    // Lets an enclosing algorithm, such as a compound's, reach the manifold made for this pair.
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            // The memory comes from the dispatcher, which also runs the destructor and takes the
            // memory back. Such an algorithm must not be freed with delete.
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxBoxAlgorithm));
            return new (memory) BoxBoxAlgorithm(ci, a, b);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

// Bridges Bullet's broadphase to ObjectsMayPair. Once installed, Bullet asks such a callback
// instead of comparing groups and masks. It holds a reference, so the world must outlive it.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world.ObjectsMayPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld& world;
};

}  // namespace

// The smaller id goes in the high half, so the order of the arguments does not matter: ids 7 and 3
// give 0x0000000300000007 either way round. Pair records and the ignore list both use this key.
uint64_t PairKey(int idA, int idB) {
    uint32_t lo = static_cast<uint32_t>(std::min(idA, idB)), hi = static_cast<uint32_t>(std::max(idA, idB));
    return (uint64_t(lo) << 32) | hi;
}

// Unlike GatherBehaviours below, this adds nothing for an inactive object. Colliders are
// behaviours too, but are left out. Results are appended, so what `out` already holds stays.
void CollectBehaviours(GameObject& g, std::vector<Ref<Behaviour>>& out) {
    if (!g.activeInHierarchy()) return;
    for (const auto& comp : g.components()) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        if (!b || dynamic_cast<Collider*>(b)) continue;
        out.emplace_back(b);
    }
}

bool PairInvolves(const PairRecord& p, int id) { return PairKeyLow(p.key) == id || PairKeyHigh(p.key) == id; }

void InstallContactHooks() {
    // Process-wide Bullet hooks; they act only while a world is being stepped.
    gCompoundChildShapePairCallback = &ChildShapesMayPair;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayPair;
    gContactAddedCallback = &ContactAdded;
}

// Must be set around a step and be null otherwise. While it is null, child shapes pair freely,
// materials are left as Bullet mixed them, and IsTrigger answers false.
void SetSteppingWorld(PhysicsWorld* world) { g_stepping = world; }

std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld& world) {
    return std::make_unique<PairFilter>(world);
}

std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeBoxBoxAlgorithm() {
    return std::make_unique<BoxBoxAlgorithm::CreateFunc>();
}

// Returns false at the first axis that separates the boxes, and `normal` and `depth` are then not
// meaningful. On true, `depth` is the smallest overlap found and `normal` is its axis, pointing
// from b toward a.
bool BoxesOverlap(const btVector3& halfA, const btTransform& a, const btVector3& halfB, const btTransform& b,
                  btVector3& normal, btScalar& depth) {
    // Separating axes: the three faces of each box and the nine edge pairs.
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    const btVector3 d = a.getOrigin() - b.getOrigin();
    btVector3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = ra.getColumn(i);
    for (int i = 0; i < 3; ++i) axes[n++] = rb.getColumn(i);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const btVector3 c = ra.getColumn(i).cross(rb.getColumn(j));
            // The columns are unit vectors, so length2 is the squared sine of the angle between
            // the edges. Below a sine of about 0.001 the cross product is too short to normalize
            // reliably.
            if (c.length2() > btScalar(1e-6)) axes[n++] = c.normalized();  // parallel edges add nothing new
        }
    depth = BT_LARGE_FLOAT;
    for (int k = 0; k < n; ++k) {
        const btVector3& axis = axes[k];
        btScalar reach = 0;
        for (int i = 0; i < 3; ++i) {
            // Adds up how far both boxes extend along the axis from their centres. They overlap on
            // it when the centres are no farther apart than this sum.
            reach += halfA[i] * btFabs(ra.getColumn(i).dot(axis));
            reach += halfB[i] * btFabs(rb.getColumn(i).dot(axis));
        }
        const btScalar apart = d.dot(axis);
        const btScalar overlap = reach - btFabs(apart);
        // An overlap of exactly 0 still counts, so boxes that just touch are reported with depth
        // 0.
        if (overlap < 0) return false;
        // The strict comparison keeps the earlier axis on a tie, so face axes win over edge pairs.
        if (overlap < depth) {
            depth = overlap;
            // `apart` is a's position relative to b along the axis. If it is -1.5 on +x, the
            // normal becomes -x, which points from b to a.
            normal = apart < 0 ? -axis : axis;
        }
    }
    return true;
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
        // Bullet keeps a manifold while the bounding boxes overlap, even with no contact points in
        // it.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            // Colliders are looked up per point, not per manifold, because points on a compound
            // body can belong to different parts.
            int s0 = ColliderSlotOf(o0, cp.m_index0), s1 = ColliderSlotOf(o1, cp.m_index1);
            const ColliderEntry* e0 = Entry(s0);
            const ColliderEntry* e1 = Entry(s1);
            if (!e0 || !e1 || s0 == s1) continue;
            bool trigger = e0->trigger || e1->trigger;
            // Bullet also keeps points with a small gap. At a gap of 0.005 a solid pair counts as
            // touching, but a trigger pair does not.
            if (cp.getDistance() > (trigger ? 0.f : kContactOffset)) continue;
            uint64_t key = PairKey(e0->id, e1->id);
            // Flipping the top bit gives the trigger and solid kinds of one pair separate entries.
            // Non-negative ids leave that bit clear, so the two cannot clash.
            uint64_t mapKey = key ^ (trigger ? 0x8000000000000000ull : 0);
            size_t index;
            // Points of one pair may be spread over several manifolds, so later ones join the
            // record made by the first.
            if (auto it = pairIndex_.find(mapKey); it != pairIndex_.end()) {
                index = it->second;
            } else {
                index = current_.size();
                pairIndex_.emplace(mapKey, index);
                PairRecord rec;
                rec.key = key;
                rec.trigger = trigger;
                // Side a is the collider with the lower id, whatever order Bullet holds the bodies
                // in. This keeps sides the same from step to step and in line with PairKeyLow.
                bool firstIsA = e0->id < e1->id;
                const ColliderEntry* ea = firstIsA ? e0 : e1;
                const ColliderEntry* eb = firstIsA ? e1 : e0;
                rec.a = ea->ref;
                rec.b = eb->ref;
                // Uses the velocity stored in the body entry as stepVelocity. A collider without a
                // body counts as standing still.
                rec.velA = ea->body >= 0 ? FromBt(bodies_[ea->body].stepVelocity) : Vec3::zero();
                rec.velB = eb->body >= 0 ? FromBt(bodies_[eb->body].stepVelocity) : Vec3::zero();
                current_.push_back(std::move(rec));
            }
            if (trigger) continue;
            // Looked up by index because push_back may move the records.
            PairRecord& rec = current_[index];
            // Bullet's normal lies on body 1 and points toward body 0.
            bool zeroIsA = PairKeyLow(key) == e0->id;
            // After this flip the normal points toward a, whichever body Bullet put first.
            btVector3 normalA = zeroIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            btVector3 point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
            ContactPoint c;
            c.point = FromBt(point);
            c.normal = FromBt(normalA);
            c.separation = cp.getDistance();
            c.thisCollider = rec.a;
            c.otherCollider = rec.b;
            rec.contacts.push_back(c);
            // The sum is the push on a from the normal impulses, without friction. Two points with
            // normal (0, 1, 0) and impulses 2 and 3 give (0, 5, 0).
            rec.impulse += FromBt(normalA * cp.getAppliedImpulse());
        }
    }
    // From here on the positions stored in pairIndex_ no longer match current_.
    std::sort(current_.begin(), current_.end(), PairLess);
}

void PhysicsWorld::RemovePairsOf(int id, bool immediate) {
    auto involves = [id](const PairRecord& p) { return PairInvolves(p, id); };
    std::vector<PairRecord> gone, kept;
    // The split keeps the remaining pairs in their order, so pairs_ stays sorted for the walk in
    // DeliverCallbacks.
    for (auto& p : pairs_) (involves(p) ? gone : kept).push_back(std::move(p));
    pairs_ = std::move(kept);
    // Also dropped from the latest step's result, or the next DeliverCallbacks would report these
    // pairs as entering again.
    std::erase_if(current_, involves);
    // Triggers go first, then by key, the order DeliverCallbacks uses for kinds.
    std::sort(gone.begin(), gone.end(), [](const PairRecord& x, const PairRecord& y) {
        if (x.trigger != y.trigger) return x.trigger > y.trigger;
        return x.key < y.key;
    });
    if (immediate) {
        // Both lists were updated before this point, so a callback that comes back into this class
        // no longer finds these pairs.
        for (const auto& p : gone) Deliver(p, kExit);
    } else {
        // Queued exits go out with FlushExits for one of their colliders or with the next
        // DeliverCallbacks that runs after a step, whichever comes first.
        for (auto& p : gone) queuedExits_.push_back(std::move(p));
    }
}

void PhysicsWorld::FlushExits(Collider& c) {
    int id = c.instanceId();
    std::vector<PairRecord> mine;
    for (auto& p : queuedExits_) {
        if (PairInvolves(p, id)) mine.push_back(p);
    }
    // Taken off the queue before the calls, so an exit is not delivered again if a callback leads
    // back here.
    std::erase_if(queuedExits_, [id](const PairRecord& p) { return PairInvolves(p, id); });
    for (const auto& p : mine) Deliver(p, kExit);
}

void PhysicsWorld::DeliverCallbacks() {
    // The flag makes one step's results go out once. A second call before another step does
    // nothing, and queued exits wait as well.
    if (!stepped_) return;
    stepped_ = false;
    std::vector<PairRecord> previous = std::move(pairs_);
    // The new state is in place before any callback runs, so a RemovePairsOf made from a callback
    // works on the current pairs.
    pairs_ = current_;
    std::vector<PairRecord> exits = std::move(queuedExits_);
    queuedExits_.clear();
    std::vector<const PairRecord*> enters, stays;
    // Both lists are sorted by (key, kind): walk them together.
    size_t i = 0, j = 0;
    // With previous pairs {A, B} and current pairs {B, C}, A is smaller and exits, B matches and
    // stays, and C is left over and enters. A stay uses the current record, so its contacts are
    // fresh.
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
    // Queued exits come first in the list and the walk adds more behind them, so the whole is put
    // back in key order.
    std::stable_sort(exits.begin(), exits.end(), PairLess);
    // Callbacks can change current_, for example through RemovePairsOf, which would leave the
    // pointers dangling. The records are therefore copied before the first call.
    std::vector<PairRecord> enterCopies, stayCopies;
    enterCopies.reserve(enters.size());
    for (const PairRecord* p : enters) enterCopies.push_back(*p);
    stayCopies.reserve(stays.size());
    for (const PairRecord* p : stays) stayCopies.push_back(*p);
    // Trigger callbacks run before collision callbacks, and within each kind exits come first,
    // then enters, then stays.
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
    DeliverJointBreaks();
}

namespace {

// The behaviours on `g` other than colliders, whether or not it is active.
void GatherBehaviours(GameObject& g, std::vector<Ref<Behaviour>>& out) {
    for (const auto& comp : g.components()) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        if (!b || dynamic_cast<Collider*>(b)) continue;
        out.emplace_back(b);
    }
}

Collision MakeCollision(const PairRecord& p, bool forA) {
    Collision col;
    Collider* other = (forA ? p.b : p.a).get();
    col.collider = forA ? p.b : p.a;
    // If the other collider is gone, the body and object fields keep their defaults.
    if (other) {
        col.rigidbody = Ref<Rigidbody>(other->attachedRigidbody());
        col.gameObject = Ref<GameObject>(&other->gameObject());
    }
    // The other side's velocity minus this side's. If a moves at 5 along x and b rests, a gets -5
    // and b gets 5.
    col.relativeVelocity = forA ? p.velB - p.velA : p.velA - p.velB;
    col.impulse = forA ? p.impulse : -p.impulse;
    col.contacts = p.contacts;
    // Records are stored from a's point of view, so for b the normals turn round and the two
    // colliders trade places.
    if (!forA) {
        for (ContactPoint& c : col.contacts) {
            c.normal = -c.normal;
            std::swap(c.thisCollider, c.otherCollider);
        }
    }
    return col;
}

}  // namespace

Receivers PhysicsWorld::ReceiversOf(Collider& c) {
    // Inactive objects' behaviours are listed too: activation changes
    // nothing here, and each call checks its target.
    Rigidbody* rb = c.attachedRigidbody();
    const uint64_t stamp = GameObject::structureStamp();
    const int slot = SlotOf(c);
    if (slot >= 0) {
        const ColliderEntry& e = colliders_[slot];
        // The cached list holds while the structure stamp and the attached body are unchanged. A
        // collider without a slot has nowhere to cache and gets a new list on each call.
        if (e.receivers && e.receiversStamp == stamp && e.receiversBody.get() == rb) return e.receivers;
    }
    auto list = std::make_shared<std::vector<Ref<Behaviour>>>();
    GatherBehaviours(c.gameObject(), *list);
    // A collider on a child object also reports to its body's object, after its own. When both are
    // the same object, the check keeps its behaviours from being listed twice.
    if (rb && &rb->gameObject() != &c.gameObject()) GatherBehaviours(rb->gameObject(), *list);
    if (slot >= 0) {
        ColliderEntry& e = colliders_[slot];
        e.receivers = list;
        e.receiversStamp = stamp;
        e.receiversBody = Ref<Rigidbody>(rb);
    }
    return list;
}

void PhysicsWorld::Deliver(const PairRecord& p, int what) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? p.a : p.b).get();
        Collider* other = (side == 0 ? p.b : p.a).get();
        // Both turns of the loop need both colliders, so if either is gone, neither side is
        // called.
        if (!self || !other) continue;
        // The list is shared, so it stays alive through this loop even if a callback makes
        // ReceiversOf replace the cached one.
        const Receivers targets = ReceiversOf(*self);
        auto listening = [](const Ref<Behaviour>& ref) {
            const Behaviour* b = ref.get();
            return b && !b->IsPendingDestroy() && b->isActiveAndEnabled();
        };
        // Checked up front to avoid building a Collision, with its copy of the contacts, when
        // nobody would receive it.
        if (std::none_of(targets->begin(), targets->end(), listening)) continue;
        Collision col;
        if (!p.trigger) col = MakeCollision(p, side == 0);
        for (const auto& ref : *targets) {
            Behaviour* b = ref.get();
            Collider* arg = (side == 0 ? p.b : p.a).get();
            // Tested again for each receiver, because an earlier callback in this loop may have
            // destroyed or disabled it, or destroyed the other collider.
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
    // The second user index tells the kind of object, and the first is a slot in bodies_ or
    // colliders_ accordingly. A stale slot returns before `known` is set, and ObjectsMayPair then
    // refuses the pair.
    switch (obj->getUserIndex2()) {
        case kBodyObject:
            if (slot < 0 || slot >= static_cast<int>(bodies_.size()) || !bodies_[slot].live) return s;
            s.known = true;
            s.body = slot;
            // A body whose compound has no parts is not solid, so it takes part in no pairs
            // itself.
            s.solidBody = bodies_[slot].compound->getNumChildShapes() > 0;
            s.dynamicSolid = s.solidBody && !bodies_[slot].kinematic;
            return s;
        case kColliderObject:
            if (!Entry(slot)) return s;
            s.known = true;
            s.collider = slot;
            // A collider with its own collision object can still belong to a body. Recording that
            // body keeps it from pairing with the body's other parts.
            s.body = colliders_[slot].body;
            s.trigger = colliders_[slot].trigger;
            s.controller = colliders_[slot].controller;
            return s;
        default: return s;
    }
}

// The coarse filter for whole objects. It settles what can be known without looking at compound
// parts, and leaves their layers and ignore list to ChildShapesMayPair.
bool PhysicsWorld::ObjectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa = Classify(a), sb = Classify(b);
    if (!sa.known || !sb.known) return false;
    if (sa.body >= 0 && sa.body == sb.body) return false;  // one body's colliders never pair
    if (sa.collider < 0 && !sa.solidBody) return false;
    if (sb.collider < 0 && !sb.solidBody) return false;
    if (sa.trigger || sb.trigger) {
        // A trigger pair needs a body or a character controller on one side.
        if (sa.body < 0 && sb.body < 0 && !sa.controller && !sb.controller) return false;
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
    // For layers 3 and 5 this reads bit 5 of layerMatrix_[3]. Only one direction is read, so the
    // matrix must stay symmetric. A layer outside the range skips the matrix and is not blocked by
    // it.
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
            // Removing the object makes Bullet drop its cached pairs, and adding it back runs the
            // filter on them anew.
            bullet().removeCollisionObject(e.object.get());
            bullet().addCollisionObject(e.object.get(), 1, -1);
        }
    }
    for (auto& b : bodies_) {
        if (!b.live) continue;
        bullet().removeRigidBody(b.body.get());
        bullet().addRigidBody(b.body.get(), 1, -1);
        // Must follow the add, because Bullet's addRigidBody can overwrite the body's gravity with
        // the world's.
        if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
    }
}

// A collider with its own collision object is re-added alone. One that is part of a body's
// compound has no object to re-add, so the whole body is, which re-forms the pairs of its other
// parts too.
void PhysicsWorld::Refilter(int slot) {
    const ColliderEntry* e = Entry(slot);
    if (!e) return;
    if (e->object) {
        bullet().removeCollisionObject(e->object.get());
        bullet().addCollisionObject(e->object.get(), 1, -1);
    } else if (e->body >= 0) {
        BodyEntry& b = bodies_[e->body];
        bullet().removeRigidBody(b.body.get());
        bullet().addRigidBody(b.body.get(), 1, -1);
        if (Rigidbody* rb = b.ref.get()) ApplyBodySettings(b, *rb);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b);
        return;
    }
    bool before = GetIgnoreLayerCollision(a, b);
    if (ignore) {
        // Both directions are written to keep the matrix symmetric for PairAllowed. For layers 3
        // and 5 this clears bit 5 of row 3 and bit 3 of row 5.
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    // Re-forming touches every live object, so it is left out when the setting did not change.
    if (before != ignore) RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // An invalid layer reads as not ignored, without a warning.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !((layerMatrix_[a] >> b) & 1u);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    uint64_t key = PairKey(a.instanceId(), b.instanceId());
    // `changed` is true only if the key was really added or removed, so repeating a call costs no
    // refiltering.
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
    if (!changed) return;
    // A negative slot has nothing to re-form yet. The key is stored by instance id, so PairAllowed
    // still finds it once the collider has a slot.
    if (a.slot_ >= 0) Refilter(a.slot_);
    if (b.slot_ >= 0) Refilter(b.slot_);
}

// Answers from the ignore list alone. A pair blocked by its layers still reads false here.
bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(PairKey(a.instanceId(), b.instanceId())) != 0;
}
}  // namespace engine::detail
