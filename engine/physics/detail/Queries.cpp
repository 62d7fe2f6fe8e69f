// Ray, shape-cast and overlap queries against the world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

constexpr float kMaxQueryDistance = 100000.f;  // m: "infinite" rays and casts stop here
// Gaps are signed, negative when shapes penetrate. A contact at -0.01 or 0.00005 counts as an
// overlap, while one at 0.02 is dropped by OverlapCallback.
constexpr float kTouchTolerance = 1e-4f;       // m: shapes this close count as overlapping

// A reference whose collider is gone yields id 0, so sorting never dereferences a null collider.
int IdOf(const RaycastHit& h) {
    Collider* c = h.collider.get();
    return c ? c->instanceId() : 0;
}

// Orders by distance, then by instance id, so hits at equal distance (several starting overlaps at
// 0, for example) come out in the same order whatever order the broadphase visited them in. Both
// the final sorts and the eviction in HitSink rely on this one ordering.
bool HitLess(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return IdOf(a) < IdOf(b);
}

// Collects hits one per collider, keeping its nearest: either every hit in a
// vector or the nearest that fit in a caller's buffer (no allocation).
class HitSink {
public:
    // When `all` is set the buffer is ignored. Neither is owned, so both must outlive the sink.
    HitSink(std::span<RaycastHit> buffer, std::vector<RaycastHit>* all) : buffer_(buffer), all_(all) {}

    // Looks for the hit's collider first, because a mesh or a repeated test can report the same
    // collider more than once. The stored entry is replaced when the new hit is nearer and kept
    // otherwise, so a collider never takes two places.
    void Offer(const RaycastHit& hit) {
        if (all_) {
            for (RaycastHit& h : *all_) {
                if (h.collider == hit.collider) {
                    if (hit.distance < h.distance) h = hit;
                    return;
                }
            }
            all_->push_back(hit);
            return;
        }
        for (int i = 0; i < count_; ++i) {
            if (buffer_[i].collider == hit.collider) {
                if (hit.distance < buffer_[i].distance) buffer_[i] = hit;
                return;
            }
        }
        if (count_ < static_cast<int>(buffer_.size())) {
            buffer_[count_++] = hit;
            return;
        }
        // A full buffer of size zero also gets here, and the scan below would read element 0 of
        // it.
        if (buffer_.empty()) return;
        // The buffer is full, so find its worst entry and replace it if the new hit sorts before
        // it. With stored distances 2, 9 and 5, a hit at 4 replaces the 9, and a hit at 12 is
        // dropped. Entries stay unsorted until Finish.
        int far = 0;
        for (int i = 1; i < count_; ++i) {
            if (HitLess(buffer_[far], buffer_[i])) far = i;
        }
        if (HitLess(hit, buffer_[far])) buffer_[far] = hit;
    }

    // Sorts what was collected and returns the count. In buffer mode just the first `count_`
    // elements are sorted, since the rest still hold whatever the caller had there. Call it after
    // the last Offer.
    int Finish() {
        if (all_) {
            std::sort(all_->begin(), all_->end(), HitLess);
            return static_cast<int>(all_->size());
        }
        std::sort(buffer_.begin(), buffer_.begin() + count_, HitLess);
        return count_;
    }

private:
    std::span<RaycastHit> buffer_;
    std::vector<RaycastHit>* all_;
    int count_ = 0;
};

// One hit of a ray or cast on `slot`, at `fraction` of `length` along it;
// the normal is in world space, or in the object's frame when `normalInWorld` is false.
RaycastHit MakeHit(const PhysicsWorld& world, int slot, const btCollisionObject& obj, btScalar fraction,
                   float length, Vec3 point, const btVector3& normal, bool normalInWorld) {
    // Bullet reports some normals in the object's own frame. These need the rotation alone, since
    // a normal is a direction and must not pick up the object's position.
    btVector3 n = normalInWorld ? normal : obj.getWorldTransform().getBasis() * normal;
    RaycastHit hit;
    // Bullet's fractions run from 0 to 1 over the query, so 0.25 of a 40 m ray is 10 m. `length`
    // must be the same clamped length the end point was built from.
    hit.distance = fraction * length;
    hit.point = point;
    hit.normal = FromBt(n).normalized();
    // Entry is dereferenced unchecked, so callers pass a slot that AcceptCollider has already
    // approved.
    hit.collider = world.Entry(slot)->ref;
    hit.rigidbody = Ref<Rigidbody>(world.BodyOfSlot(slot));
    return hit;
}

// What a ray or cast does with a hit: keep the nearest, or hand it to the sink.
// Returns the fraction Bullet should clip the query to.
struct HitTaker {
    // With a sink, `closest` stays as it was, so Bullet keeps reporting hits farther along.
    // Without one, `closest` shrinks to this hit: after a hit at 0.4, candidates beyond 0.4 are
    // clipped away. That clipping is why `best` can be overwritten without comparing distances.
    btScalar Take(const RaycastHit& hit, btScalar fraction, btScalar& closest) {
        if (sink) {
            sink->Offer(hit);
            return closest;
        }
        best = hit;
        found = true;
        closest = fraction;
        return fraction;
    }
    HitSink* sink = nullptr;
    RaycastHit best;
    bool found = false;
};

// Receives hits both from Bullet's per-shape tests and from RayWalker's own box and sphere tests,
// so filtering and hit building happen in one place. `dir` must be unit length, as hit points are
// computed as origin plus direction times metres.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld& w, const QueryFilter& f, Vec3 o, Vec3 d, float len, HitSink* s)
        : world(w), filter(f), origin(o), dir(d), length(len) {
        taker.sink = s;
        // Triangles facing away from the ray are ignored, so a ray leaving a mesh from within does
        // not hit the back of its surface.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    // Replaces Bullet's group and mask test with the query's filter. This is a first sieve per
    // object; addSingleResult checks the exact collider once it is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* obj = r.m_collisionObject;
        // For a compound, Bullet passes the child's index in m_triangleIndex. ColliderSlotOf uses
        // it to find which collider of the body was hit, with -1 when there is no shape
        // information.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = world.ColliderSlotOf(obj, child);
        // Returning the current closest fraction unchanged rejects the hit without shortening the
        // ray, so whatever lies behind a filtered collider can still be found.
        if (!world.AcceptCollider(slot, filter)) return m_closestHitFraction;
        // Concave shapes are left out of the inside test below because ShapeClosestPoint answers
        // for them with their bounds. A ray starting in the empty part of a hollow mesh would
        // otherwise lose its hits.
        const ColliderEntry* e = world.Entry(slot);
        // A ray starting inside a collider does not report it.
        if (!knownOutside && !e->built.concave && world.ContainsPoint(slot, origin)) return m_closestHitFraction;
        RaycastHit hit = MakeHit(world, slot, *obj, r.m_hitFraction, length, origin + dir * (r.m_hitFraction * length),
                                 r.m_hitNormalLocal, normalInWorldSpace);
        if (!taker.sink) m_collisionObject = obj;
        return taker.Take(hit, r.m_hitFraction, m_closestHitFraction);
    }

    const PhysicsWorld& world;
    QueryFilter filter;
    Vec3 origin, dir;
    float length;
    HitTaker taker;
    bool knownOutside = false;  // the analytic tests below have checked the start
};

// Walks the broadphase along the ray. Boxes and spheres, most of a city, are
// tested exactly here; other shapes go through Bullet's per-shape ray tests.
class RayWalker final : public btBroadphaseRayCallback {
public:
    // Fills in what the broadphase needs for its ray against box tests. `from` and `to` must
    // differ, since their difference is normalized here.
    RayWalker(RayCallback& cb, const btVector3& from, const btVector3& to) : cb_(cb), from_(from), to_(to) {
        fromT_.setIdentity();
        fromT_.setOrigin(from);
        toT_.setIdentity();
        toT_.setOrigin(to);
        btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component would divide by zero, so a very large number stands for its
            // inverse. The sign flags tell the box test which of the two bounds the ray meets
            // first on each axis.
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The ray's length in metres, because `d` is a unit vector; box tests reject entries
        // beyond it.
        m_lambda_max = d.dot(to - from);
    }

    // Handles one broadphase entry. Returning true asks for the next entry, so a filtered object
    // returns true as well.
    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at fraction 0 cannot be beaten, so the walk can end.
        if (cb_.m_closestHitFraction == 0) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb_.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        // The exact tests need an object that stands for a single collider. A body's compound goes
        // to Bullet instead, which tests its children and reports which one was hit.
        if (obj->getUserIndex2() == kColliderObject) {
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                // A Bullet box stores its half extents reduced by the margin. Adding the margin
                // back gives the full size the collider was built with.
                Box(*obj, static_cast<const btBoxShape&>(*shape).getHalfExtentsWithMargin());
                return true;
            }
            if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
                Sphere(*obj, static_cast<const btSphereShape&>(*shape).getRadius());
                return true;
            }
        }
        btCollisionWorld::rayTestSingle(fromT_, toT_, obj, shape, obj->getWorldTransform(), cb_);
        return true;
    }

private:
    // Converts a distance in metres to Bullet's fraction and passes it through the same
    // addSingleResult as Bullet's own hits. Fractions past the current closest are dropped here,
    // which is what keeps the nearest hit correct in closest mode. In sink mode the limit stays at
    // its starting value.
    void Report(const btCollisionObject& obj, const btVector3& normal, btScalar t) {
        btScalar fraction = t / cb_.length;
        if (fraction < 0 || fraction > cb_.m_closestHitFraction) return;
        btCollisionWorld::LocalRayResult r(&obj, nullptr, normal, fraction);
        // The box and sphere tests have already refused rays that start inside, so the
        // ContainsPoint call is skipped. The flag is cleared straight afterwards because shapes
        // tested by Bullet still need that check.
        cb_.knownOutside = true;
        cb_.addSingleResult(r, true);
        cb_.knownOutside = false;
    }
    // Slab test in the box's own frame. For each axis it finds where the ray enters and leaves the
    // pair of faces, keeping the latest entry and the earliest exit. For half extents of 1 at the
    // origin and a ray from (-5, 0, 0) along +x, t0 is 4 and t1 is 6, so the hit is at 4 m with
    // normal (-1, 0, 0).
    void Box(const btCollisionObject& obj, const btVector3& half) {
        const btTransform& w = obj.getWorldTransform();
        btVector3 o = w.invXform(from_);
        // The basis is a pure rotation, so its transpose is its inverse and `d` keeps unit length.
        // The t values are therefore metres along the world ray.
        btVector3 d = w.getBasis().transpose() * ToBt(cb_.dir);
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (o[i] < -half[i] || o[i] > half[i]) inside = false;
            // A ray parallel to this pair of faces never crosses them. It misses if it starts
            // outside them; otherwise this axis sets no limit, and the division by nearly zero is
            // avoided.
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < -half[i] || o[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            exit = std::min(exit, t1);
            // The ray leaves one pair of faces before it enters another, so it passes beside the
            // box.
            if (enter > exit) return;
        }
        // Drops a start inside or on the faces, and a box lying wholly behind the origin.
        if (inside || axis < 0 || exit < 0) return;
        btVector3 n(0, 0, 0);
        // The entry face looks against the ray on the axis entered last.
        n[axis] = d[axis] > 0 ? -1 : 1;
        Report(obj, w.getBasis() * n, enter);
    }
    // Solves the quadratic for a unit direction, where the leading coefficient is 1. With radius 1
    // and the start 5 m in front of the centre, c is 24, b is -5 and disc is 1, so t is 4, the
    // nearer of the two crossings.
    void Sphere(const btCollisionObject& obj, btScalar radius) {
        btVector3 o = from_ - obj.getWorldTransform().getOrigin();
        btVector3 d = ToBt(cb_.dir);
        btScalar c = o.length2() - radius * radius;
        if (c <= 0) return;  // starts inside
        btScalar b = o.dot(d);
        // The start is outside and the ray heads away from the centre, so both crossings lie
        // behind it.
        if (b > 0) return;
        btScalar disc = b * b - c;
        if (disc < 0) return;
        btScalar t = -b - std::sqrt(disc);
        Report(obj, (o + d * t).normalized(), t);
    }

    RayCallback& cb_;
    btVector3 from_, to_;
    btTransform fromT_, toT_;
};

// The shape-cast counterpart of RayCallback. It holds `skipSlots` by reference, so the caller's
// vector must stay alive and unchanged until the sweep ends.
struct CastCallback final : btCollisionWorld::ConvexResultCallback {
    CastCallback(const PhysicsWorld& w, const QueryFilter& f, float len, const std::vector<int>& skip, HitSink* s)
        : world(w), filter(f), length(len), skipSlots(skip) {
        taker.sink = s;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter, &skipSlots);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* obj = r.m_hitCollisionObject;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = world.ColliderSlotOf(obj, child);
        if (!world.AcceptCollider(slot, filter)) return m_closestHitFraction;
        // A body passes needsCollision when at least one of its parts may be hit, so a skipped
        // part can still arrive here and has to be refused by slot.
        if (std::find(skipSlots.begin(), skipSlots.end(), slot) != skipSlots.end()) return m_closestHitFraction;
        RaycastHit hit = MakeHit(world, slot, *obj, r.m_hitFraction, length, FromBt(r.m_hitPointLocal),
                                 r.m_hitNormalLocal, normalInWorldSpace);
        return taker.Take(hit, r.m_hitFraction, m_closestHitFraction);
    }

    const PhysicsWorld& world;
    QueryFilter filter;
    float length;
    const std::vector<int>& skipSlots;
    HitTaker taker;
};

// Gathers the slots of colliders touching `probe`, each once however many contact points Bullet
// produces for the pair.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld& w, const QueryFilter& f, const btCollisionObject& p) : world(w), filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // With `first` set, one overlap answers the question, so the remaining objects are turned
        // away before their costly contact tests.
        if (first && !slots.empty()) return false;
        return world.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Algorithms also report near misses (within their contact margin): keep real overlaps.
        if (cp.getDistance() > kTouchTolerance) return 0;
        // Bullet may hand over the pair in either order, so the probe is identified by address and
        // the other side is the candidate.
        bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        int index = probeFirst ? index1 : index0;
        // A shape that carries its own slot names the collider directly, which covers the parts of
        // a compound. Otherwise the slot is looked up from the object and the child index.
        int slot = other->getCollisionShape()->getUserIndex();
        if (slot < 0 || !world.Entry(slot)) slot = world.ColliderSlotOf(other->getCollisionObject(), index);
        if (!world.AcceptCollider(slot, filter)) return 0;
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
        return 0;
    }

    const PhysicsWorld& world;
    QueryFilter filter;
    const btCollisionObject& probe;
    std::vector<int> slots;
    bool first = false;
};

// Written as a negated comparison so that NaN gives 0 along with zero and negative lengths.
// Infinity becomes kMaxQueryDistance, which keeps the end point finite.
float ClampLength(float maxDistance) {
    if (!(maxDistance > 0)) return 0;
    return std::min(maxDistance, kMaxQueryDistance);
}

}  // namespace

// An explicit Collide always includes triggers, UseGlobal follows `queriesHitTriggers`, and other
// values leave triggers out.
QueryFilter PhysicsWorld::MakeFilter(uint32_t mask, QueryTriggers triggers) const {
    QueryFilter f;
    f.mask = mask;
    f.hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
    return f;
}

// The final word on a single collider: its slot must be occupied, the collider still alive, its
// layer in the mask, and triggers allowed if it is one.
bool PhysicsWorld::AcceptCollider(int slot, const QueryFilter& f) const {
    const ColliderEntry* e = Entry(slot);
    if (!e) return false;
    Collider* c = e->ref.get();
    if (!c || !LayerMask::Contains(f.mask, c->gameObject().layer)) return false;  // the live layer
    if (e->trigger && !f.hitTriggers) return false;
    return true;
}

// Decides whether an object is worth a narrow-phase test. A body qualifies as soon as one of its
// parts passes the filter and is not skipped, so passing here does not mean that each part may be
// hit.
bool PhysicsWorld::AcceptObject(const btCollisionObject* obj, const QueryFilter& f, const std::vector<int>* skip) const {
    if (!obj || obj == f.skip) return false;
    auto skipped = [skip](int slot) { return skip && std::find(skip->begin(), skip->end(), slot) != skip->end(); };
    if (obj->getUserIndex2() == kBodyObject) {
        // Its parts are checked one by one again when they are hit.
        int b = obj->getUserIndex();
        // A body index that is out of range or no longer live rejects the object before its
        // compound is touched.
        if (b < 0 || b >= static_cast<int>(bodies_.size()) || !bodies_[b].live) return false;
        const btCompoundShape& parts = *bodies_[b].compound;
        for (int i = 0; i < parts.getNumChildShapes(); ++i) {
            int slot = parts.getChildShape(i)->getUserIndex();
            if (AcceptCollider(slot, f) && !skipped(slot)) return true;
        }
        return false;
    }
    int slot = ColliderSlotOf(obj, -1);
    return AcceptCollider(slot, f) && !skipped(slot);
}

// ShapeClosestPoint returns `p` itself when the point is inside, which makes the difference zero.
// The squared limit of 1e-12 also admits points within about a millionth of a metre of the
// surface.
bool PhysicsWorld::ContainsPoint(int slot, Vec3 p) const {
    const ColliderEntry* e = Entry(slot);
    if (!e) return false;
    Collider* c = e->ref.get();
    if (!c) return false;
    return (ShapeClosestPoint(*c, p) - p).sqrMagnitude() < 1e-12f;
}

namespace {

// One ray's set-up and result; `walk(from, to, walker)` offers the walker
// the broadphase entries along it.
template <class Walk>
bool ClosestRayHit(const PhysicsWorld& world, Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f,
                   RaycastHit* hit, Walk&& walk) {
    Vec3 d = dir.normalized();
    float len = ClampLength(maxDistance);
    // A zero direction has no ray to follow. Returning here also keeps RayWalker from normalizing
    // a zero vector, and `walk` is not called at all.
    if (d == Vec3::zero() || len <= 0) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    RayCallback cb(world, f, origin, d, len, nullptr);
    RayWalker walker(cb, from, to);
    walk(from, to, walker);
    // `hit` is optional and is left untouched on a miss.
    if (cb.taker.found && hit) *hit = cb.taker.best;
    return cb.taker.found;
}

// Like ClosestRayHit, but gathers hits through a sink, so the ray is never shortened. `all` is
// cleared before the early return, so an invalid query leaves it empty and not holding old
// results.
template <class Walk>
int RayHits(const PhysicsWorld& world, Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f,
            std::span<RaycastHit> buffer, std::vector<RaycastHit>* all, Walk&& walk) {
    if (all) all->clear();
    Vec3 d = dir.normalized();
    float len = ClampLength(maxDistance);
    if (d == Vec3::zero() || len <= 0) return 0;
    HitSink sink(buffer, all);
    RayCallback cb(world, f, origin, d, len, &sink);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    RayWalker walker(cb, from, to);
    walk(from, to, walker);
    return sink.Finish();
}

struct GatherCallback final : btBroadphaseAabbCallback {
    explicit GatherCallback(std::vector<const btBroadphaseProxy*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*>& out;
};

// Offers the walker each gathered entry whose box the ray passes through,
// as the broadphase walk would.
void WalkAmong(std::span<const btBroadphaseProxy* const> near, const btVector3& from, RayWalker& walker) {
    for (const btBroadphaseProxy* proxy : near) {
        btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(from, walker.m_rayDirectionInverse, walker.m_signs, bounds, tmin, lambdaMin,
                        walker.m_lambda_max))
            continue;
        if (!walker.process(proxy)) return;
    }
}

}  // namespace

// The sync runs inside the walk, just before the broadphase is read, so a query with no direction
// or length costs no sync.
bool PhysicsWorld::RaycastClosest(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, RaycastHit* hit) {
    return ClosestRayHit(*this, origin, dir, maxDistance, f, hit,
                         [&](const btVector3& from, const btVector3& to, RayWalker& walker) {
                             SyncForQuery(f);
                             broadphase_->rayTest(from, to, walker);
                         });
}

int PhysicsWorld::RaycastMany(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f,
                              std::span<RaycastHit> buffer, std::vector<RaycastHit>* all) {
    return RayHits(*this, origin, dir, maxDistance, f, buffer, all,
                   [&](const btVector3& from, const btVector3& to, RayWalker& walker) {
                       SyncForQuery(f);
                       broadphase_->rayTest(from, to, walker);
                   });
}

// Syncs once, then appends the broadphase entries overlapping the box to `out`, without clearing
// it first. The Among queries can then test many rays against this list. They do not sync, and the
// list holds the broadphase's own pointers, so use it before those entries can change.
void PhysicsWorld::Gather(Vec3 min, Vec3 max, std::vector<const btBroadphaseProxy*>& out) {
    Sync();
    GatherCallback cb(out);
    broadphase_->aabbTest(ToBt(min), ToBt(max), cb);
}

// Colliders missing from `near` cannot be hit, so the gathered box has to cover the whole ray.
bool PhysicsWorld::RaycastClosestAmong(std::span<const btBroadphaseProxy* const> near, Vec3 origin, Vec3 dir,
                                       float maxDistance, const QueryFilter& f, RaycastHit* hit) {
    return ClosestRayHit(*this, origin, dir, maxDistance, f, hit,
                         [&](const btVector3& from, const btVector3&, RayWalker& walker) { WalkAmong(near, from, walker); });
}

int PhysicsWorld::RaycastManyAmong(std::span<const btBroadphaseProxy* const> near, Vec3 origin, Vec3 dir,
                                   float maxDistance, const QueryFilter& f, std::span<RaycastHit> buffer) {
    return RayHits(*this, origin, dir, maxDistance, f, buffer, nullptr,
                   [&](const btVector3& from, const btVector3&, RayWalker& walker) { WalkAmong(near, from, walker); });
}

bool PhysicsWorld::CastClosest(const btConvexShape& shape, Vec3 origin, const Quat& rotation, Vec3 dir,
                               float maxDistance, const QueryFilter& f, RaycastHit* hit, const std::vector<int>& skipToo) {
    Vec3 d = dir.normalized();
    float len = ClampLength(maxDistance);
    if (d == Vec3::zero() || len <= 0) return false;
    SyncForQuery(f);
    // A single cast skips what it starts in.
    std::vector<Collider*> start;
    // Uses the same filter as the sweep, so `start` lists just the colliders the sweep could have
    // reported. The const_cast is needed because a Bullet collision object takes a non-const shape
    // pointer.
    Overlap(const_cast<btConvexShape&>(shape), origin, rotation, f, {}, &start, false);
    std::vector<int> skip = skipToo;
    for (Collider* c : start) skip.push_back(c->slot_);
    // Both ends share one rotation, so the shape slides along without turning.
    btTransform from(ToBt(rotation), ToBt(origin)), to(ToBt(rotation), ToBt(origin + d * len));
    CastCallback cb(*this, f, len, skip, nullptr);
    bullet().convexSweepTest(&shape, from, to, cb, 0);
    if (cb.taker.found && hit) *hit = cb.taker.best;
    return cb.taker.found;
}

// Differs from CastClosest in reporting starting overlaps. Each goes to the sink directly and into
// `skip`, so the sweep does not report it a second time with another point and normal.
int PhysicsWorld::CastMany(const btConvexShape& shape, Vec3 origin, const Quat& rotation, Vec3 dir, float maxDistance,
                           const QueryFilter& f, std::span<RaycastHit> buffer, std::vector<RaycastHit>* all,
                           const std::vector<int>& skipToo) {
    if (all) all->clear();
    Vec3 d = dir.normalized();
    float len = ClampLength(maxDistance);
    if (d == Vec3::zero() || len <= 0) return 0;
    SyncForQuery(f);
    HitSink sink(buffer, all);
    // What the cast starts in is reported at distance 0, facing back along the cast.
    std::vector<Collider*> start;
    Overlap(const_cast<btConvexShape&>(shape), origin, rotation, f, {}, &start, false);
    std::vector<int> skip = skipToo;
    for (Collider* c : start) {
        // Colliders the caller excluded are neither reported as overlaps nor hit by the sweep, as
        // `skip` already starts with them.
        if (std::find(skipToo.begin(), skipToo.end(), c->slot_) != skipToo.end()) continue;
        skip.push_back(c->slot_);
        RaycastHit hit;
        hit.point = origin;
        hit.normal = -d;
        hit.distance = 0;
        hit.collider = Ref<Collider>(c);
        hit.rigidbody = Ref<Rigidbody>(BodyOfSlot(c->slot_));
        sink.Offer(hit);
    }
    btTransform from(ToBt(rotation), ToBt(origin)), to(ToBt(rotation), ToBt(origin + d * len));
    CastCallback cb(*this, f, len, skip, &sink);
    bullet().convexSweepTest(&shape, from, to, cb, 0);
    return sink.Finish();
}

// Sweeps an upright capsule, centred on `from`, by `delta`, whose length is the query's length.
// Triggers are ignored, and `skipSlot` is the one collider left out.
bool PhysicsWorld::SweepCapsule(float radius, float height, Vec3 from, Vec3 delta, uint32_t mask, int skipSlot,
                                RaycastHit* hit) {
    float len = delta.magnitude();
    if (!(len > 0) || !(radius > 0)) return false;
    Sync(SyncFor::SolidQuery);
    // `height` includes both caps, while Bullet wants the cylinder alone. Height 2 with radius 0.5
    // gives 1, and a height under two radii gives 0, which is a sphere.
    btCapsuleShape capsule(radius, std::max(0.f, height - 2 * radius));
    QueryFilter f;
    f.mask = mask;
    f.hitTriggers = false;
    std::vector<int> skip{skipSlot};
    CastCallback cb(*this, f, len, skip, nullptr);
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(from + delta));
    bullet().convexSweepTest(&capsule, a, b, cb, 0);
    if (cb.taker.found && hit) *hit = cb.taker.best;
    return cb.taker.found;
}

// Casts each convex part of the body from its present pose and combines the results. The body's
// own colliders are passed as skips, so its parts do not hit each other. `all` selects between
// gathering hits and keeping the nearest.
bool PhysicsWorld::SweepBody(const BodyEntry& b, Vec3 dir, float maxDistance, QueryTriggers triggers, RaycastHit* hit,
                             std::vector<RaycastHit>* all) {
    if (all) all->clear();
    Rigidbody* rb = b.ref.get();
    if (!rb) return false;
    Sync();
    // The mask comes from the body's layer, so the sweep meets the layers that layer collides
    // with.
    QueryFilter f = MakeFilter(LayerCollisionMask(rb->gameObject().layer), triggers);
    const std::vector<int>& own = b.colliders;
    RaycastHit best;
    bool found = false;
    std::vector<RaycastHit> part;
    for (int slot : own) {
        const ColliderEntry& e = colliders_[slot];
        Collider* c = e.ref.get();
        // Bullet can sweep convex shapes only, so concave parts are passed over, as are parts
        // outside the compound.
        if (!c || !e.compoundChild || !e.built.shape || !e.built.shape->isConvex()) continue;
        const auto& shape = static_cast<const btConvexShape&>(*e.built.shape);
        btTransform pose = ShapeWorldPose(*c, e.built.offset);
        Vec3 origin = FromBt(pose.getOrigin());
        Quat rotation = FromBt(pose.getRotation());
        if (all) {
            CastMany(shape, origin, rotation, dir, maxDistance, f, {}, &part, own);
            // Each part gets a new sink over the same vector. Offer searches what earlier parts
            // stored, so a wall hit at 3 m by one part and 2 m by another ends up once, at 2 m.
            HitSink merged({}, all);  // keeps the nearest hit per collider
            for (const RaycastHit& h : part) merged.Offer(h);
            merged.Finish();
            continue;
        }
        RaycastHit h;
        if (CastClosest(shape, origin, rotation, dir, maxDistance, f, &h, own) && (!found || HitLess(h, best))) {
            best = h;
            found = true;
        }
    }
    if (all) return !all->empty();
    if (found && hit) *hit = best;
    return found;
}

// Tests a temporary object that is never added to the world. Results go to `all` if given,
// otherwise to the buffer, and the return value is the number written. With `first` nothing is
// written, and the result is just 0 or 1.
int PhysicsWorld::Overlap(btCollisionShape& shape, Vec3 position, const Quat& rotation, const QueryFilter& f,
                          std::span<Collider*> buffer, std::vector<Collider*>* all, bool first) {
    if (all) all->clear();
    SyncForQuery(f);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(position)));
    OverlapCallback cb(*this, f, probe);
    cb.first = first;
    bullet().contactTest(&probe, cb);
    std::vector<int>& slots = cb.slots;
    // Sorting by id makes the order independent of the broadphase. When the buffer is too small,
    // the lowest ids are the ones kept.
    std::sort(slots.begin(), slots.end(), [&](int a, int b) { return colliders_[a].id < colliders_[b].id; });
    if (first) return slots.empty() ? 0 : 1;
    if (all) {
        for (int s : slots) {
            if (Collider* c = colliders_[s].ref.get()) all->push_back(c);
        }
        return static_cast<int>(all->size());
    }
    int n = 0;
    for (int s : slots) {
        if (n == static_cast<int>(buffer.size())) break;
        if (Collider* c = colliders_[s].ref.get()) buffer[n++] = c;
    }
    return n;
}

}  // namespace engine::detail
