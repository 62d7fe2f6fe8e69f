/*
 * Forwards static calls from game code to the detail::PhysicsWorld owned by the current engine's
 * PhysicsModule. A query turns its plain arguments into a short-lived Bullet shape where it needs
 * one, builds a filter from the layer mask and trigger flag, and passes both to a closest-hit,
 * many-hit or overlap call. The many-hit and overlap calls can write to a fixed span or a growing
 * vector; the Check functions pass neither and use just the count. No state is kept here: settings
 * live in the world, so without a current engine setters have no effect and getters return
 * fallbacks.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::PhysicsWorld;
using detail::ToBt;

namespace {

// Lower bound for radii and box half extents, so that a zero size still gives Bullet a shape with
// some volume.
constexpr float kMinQueryRadius = 1e-4f;  // m

// Null only when there is no current engine. Require() creates the module when it is missing, so
// even a getter or a first query can bring the physics world into being.
PhysicsWorld* World() {
    PhysicsModule* m = PhysicsModule::Require();
    return m ? &m->world() : nullptr;
}

// Takes the size without its sign and raises it to the minimum: -0.5 becomes 0.5 and 0 becomes
// 0.0001. The minimum stands first in std::max on purpose to keep: a NaN radius compares false and
// so also yields the minimum.
float Radius(float r) { return std::max(kMinQueryRadius, std::fabs(r)); }

// A capsule between two sphere centres: its shape, centre and rotation.
struct CapsuleProbe {
    // Bullet's capsule lies along its local Y axis, and its height is the distance between the
    // sphere centres, without the caps. Points (0,0,0) and (0,2,0) with radius 0.5 give height 2,
    // a total length of 3, centre (0,1,0) and no rotation.
    btCapsuleShape shape;
    Vec3 centre;
    // Turns local Y onto the line from p0 to p1. When the points are within about 1e-6 of each
    // other there is no usable direction to normalize, so identity is used; the shape is then
    // practically a sphere and its rotation makes no difference.
    Quat rotation;
    CapsuleProbe(Vec3 p0, Vec3 p1, float radius)
        : shape(Radius(radius), (p1 - p0).magnitude()), centre((p0 + p1) * 0.5f),
          rotation((p1 - p0).sqrMagnitude() > 1e-12f ? Quat::FromToRotation(Vec3::up(), (p1 - p0).normalized())
                                                      : Quat::identity()) {}
};

// btBoxShape takes half extents, so nothing is halved here. Each axis is clamped on its own:
// (-0.5, 0, 2) becomes (0.5, 0.0001, 2), which lets a flat box work as a thin plate.
btVector3 HalfExtents(Vec3 h) {
    return btVector3(std::max(kMinQueryRadius, std::fabs(h.x)), std::max(kMinQueryRadius, std::fabs(h.y)),
                     std::max(kMinQueryRadius, std::fabs(h.z)));
}

}  // namespace

Vec3 Physics::gravity() {
    PhysicsWorld* w = World();
    // Without an engine this reports a fixed default, not a value given earlier to SetGravity,
    // which is dropped in that case.
    return w ? w->gravity() : Vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(Vec3 g) {
    if (PhysicsWorld* w = World()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = World();
    // The fallback matches the documented default of the setting.
    return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* w = World()) w->queriesHitTriggers = value;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    // The null test must come first, since MakeFilter is itself called on the world. The null last
    // argument asks for a yes or no without hit details.
    return w && w->RaycastClosest(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers), nullptr);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    // Cleared before anything can fail, so a miss or an absent engine leaves an empty hit and not
    // the one from the caller's previous query.
    hit = RaycastHit{};
    PhysicsWorld* w = World();
    return w && w->RaycastClosest(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers), &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> all;
    // The empty span together with a vector pointer selects the growing output; the NonAlloc
    // variant does the reverse.
    if (PhysicsWorld* w = World()) w->RaycastMany(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers), {}, &all);
    return all;
}

int Physics::RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    // An empty span is what the vector variants pass to mean "no span", so a caller's empty buffer
    // is answered here and never reaches the world with no output at all.
    if (!w || results.empty()) return 0;
    return w->RaycastMany(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers), results, nullptr);
}

bool Physics::Linecast(Vec3 start, Vec3 end, uint32_t layerMask, QueryTriggers triggers) {
    // The direction is passed at full length and the reach separately: from (0,0,0) to (3,4,0) the
    // direction is (3,4,0) and the maximum distance 5, so nothing beyond the end point counts.
    return Raycast(start, end - start, (end - start).magnitude(), layerMask, triggers);
}

bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
    return Raycast(start, end - start, hit, (end - start).magnitude(), layerMask, triggers);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    PhysicsWorld* w = World();
    if (!w) return false;
    // The shape lives on the stack and is gone when this function returns, so the world may use it
    // during the call but must not keep a pointer to it.
    btSphereShape sphere(Radius(radius));
    return w->CastClosest(sphere, origin, Quat::identity(), direction, maxDistance, w->MakeFilter(layerMask, triggers),
                          &hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> all;
    if (PhysicsWorld* w = World()) {
        btSphereShape sphere(Radius(radius));
        w->CastMany(sphere, origin, Quat::identity(), direction, maxDistance, w->MakeFilter(layerMask, triggers), {},
                    &all);
    }
    return all;
}

int Physics::SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> results,
                                float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    btSphereShape sphere(Radius(radius));
    return w->CastMany(sphere, origin, Quat::identity(), direction, maxDistance, w->MakeFilter(layerMask, triggers),
                       results, nullptr);
}

bool Physics::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                          uint32_t layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    PhysicsWorld* w = World();
    if (!w) return false;
    // The probe reduces the two end points to one centre and rotation, the form in which the world
    // takes any swept shape; the order of the points does not change the volume covered.
    CapsuleProbe probe(point1, point2, radius);
    return w->CastClosest(probe.shape, probe.centre, probe.rotation, direction, maxDistance,
                          w->MakeFilter(layerMask, triggers), &hit);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                                float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> all;
    if (PhysicsWorld* w = World()) {
        CapsuleProbe probe(point1, point2, radius);
        w->CastMany(probe.shape, probe.centre, probe.rotation, direction, maxDistance,
                    w->MakeFilter(layerMask, triggers), {}, &all);
    }
    return all;
}

bool Physics::BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit, const Quat& orientation,
                      float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    PhysicsWorld* w = World();
    if (!w) return false;
    btBoxShape box(HalfExtents(halfExtents));
    // The orientation is handed over as given and is not normalized here, so callers should supply
    // a unit quaternion.
    return w->CastClosest(box, center, orientation, direction, maxDistance, w->MakeFilter(layerMask, triggers), &hit);
}

std::vector<RaycastHit> Physics::BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, const Quat& orientation,
                                            float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> all;
    if (PhysicsWorld* w = World()) {
        btBoxShape box(HalfExtents(halfExtents));
        w->CastMany(box, center, orientation, direction, maxDistance, w->MakeFilter(layerMask, triggers), {}, &all);
    }
    return all;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 position, float radius, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<Collider*> all;
    if (PhysicsWorld* w = World()) {
        btSphereShape sphere(Radius(radius));
        // The final false goes with the calls that collect colliders; the Check functions pass
        // true because they need no list.
        w->Overlap(sphere, position, Quat::identity(), w->MakeFilter(layerMask, triggers), {}, &all, false);
    }
    return all;
}

int Physics::OverlapSphereNonAlloc(Vec3 position, float radius, std::span<Collider*> results, uint32_t layerMask,
                                   QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    btSphereShape sphere(Radius(radius));
    return w->Overlap(sphere, position, Quat::identity(), w->MakeFilter(layerMask, triggers), results, nullptr, false);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, const Quat& orientation, uint32_t layerMask,
                                           QueryTriggers triggers) {
    std::vector<Collider*> all;
    if (PhysicsWorld* w = World()) {
        btBoxShape box(HalfExtents(halfExtents));
        w->Overlap(box, center, orientation, w->MakeFilter(layerMask, triggers), {}, &all, false);
    }
    return all;
}

int Physics::OverlapBoxNonAlloc(Vec3 center, Vec3 halfExtents, std::span<Collider*> results, const Quat& orientation,
                                uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    btBoxShape box(HalfExtents(halfExtents));
    return w->Overlap(box, center, orientation, w->MakeFilter(layerMask, triggers), results, nullptr, false);
}

std::vector<Collider*> Physics::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask,
                                               QueryTriggers triggers) {
    std::vector<Collider*> all;
    if (PhysicsWorld* w = World()) {
        CapsuleProbe probe(point0, point1, radius);
        w->Overlap(probe.shape, probe.centre, probe.rotation, w->MakeFilter(layerMask, triggers), {}, &all, false);
    }
    return all;
}

int Physics::OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                                    uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w || results.empty()) return 0;
    CapsuleProbe probe(point0, point1, radius);
    return w->Overlap(probe.shape, probe.centre, probe.rotation, w->MakeFilter(layerMask, triggers), results, nullptr,
                      false);
}

bool Physics::CheckSphere(Vec3 position, float radius, uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return false;
    btSphereShape sphere(Radius(radius));
    // With no span and no vector the returned count is the whole answer, and anything above zero
    // means something overlaps.
    return w->Overlap(sphere, position, Quat::identity(), w->MakeFilter(layerMask, triggers), {}, nullptr, true) > 0;
}

bool Physics::CheckBox(Vec3 center, Vec3 halfExtents, const Quat& orientation, uint32_t layerMask,
                       QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return false;
    btBoxShape box(HalfExtents(halfExtents));
    return w->Overlap(box, center, orientation, w->MakeFilter(layerMask, triggers), {}, nullptr, true) > 0;
}

bool Physics::CheckCapsule(Vec3 start, Vec3 end, float radius, uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = World();
    if (!w) return false;
    CapsuleProbe probe(start, end, radius);
    return w->Overlap(probe.shape, probe.centre, probe.rotation, w->MakeFilter(layerMask, triggers), {}, nullptr,
                      true) > 0;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = World();
    // Without a world no pair counts as ignored.
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (PhysicsWorld* w = World()) w->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* w = World();
    return w && w->GetIgnoreCollision(a, b);
}

void Physics::Explode(Vec3 centre, float radius, float force, float upwardsModifier, uint32_t layerMask,
                      ForceMode mode) {
    // Triggers are left out whatever the global setting says, so a body whose only colliders in
    // range are triggers is not pushed.
    std::vector<Collider*> hit = OverlapSphere(centre, radius, layerMask, QueryTriggers::Ignore);
    // Bodies are gathered first and pushed afterwards. The Refs stand in for raw pointers, and
    // each is resolved again just before use.
    std::vector<Ref<Rigidbody>> bodies;
    for (Collider* c : hit) {
        Rigidbody* rb = c->attachedRigidbody();
        // Static colliders have no body to push, and kinematic bodies are skipped.
        if (!rb || rb->isKinematic()) continue;
        Ref<Rigidbody> ref(rb);
        // A body appears once per overlapping collider, so one with three boxes in range is found
        // three times but must receive the force once. The linear search keeps the order of first
        // appearance and costs more as the number of bodies grows.
        if (std::find(bodies.begin(), bodies.end(), ref) == bodies.end()) bodies.push_back(ref);
    }
    for (const auto& ref : bodies) {
        if (Rigidbody* rb = ref.get()) rb->AddExplosionForce(force, centre, radius, upwardsModifier, mode);
    }
}

int Physics::bodyCount() {
    PhysicsWorld* w = World();
    return w ? w->bodyCount() : 0;
}

int Physics::colliderCount() {
    PhysicsWorld* w = World();
    return w ? w->colliderCount() : 0;
}

int Physics::jointCount() {
    PhysicsWorld* w = World();
    if (!w) return 0;
    // Pending changes are applied before counting, so the result reflects the current scene; the
    // body and collider counts above are read without this step.
    w->Sync();
    return w->jointCount();
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = World()) w->Sync();
}

void Physics::SetDebugLineSink(LineSink sink) {
    // The sink is moved into the world, so one set while no engine exists is lost and has to be
    // set again later.
    if (PhysicsWorld* w = World()) w->SetLineSink(std::move(sink));
}

void Physics::DebugDraw() {
    // Uses Find() and not World(), so drawing every frame never creates a physics module in a game
    // that has not used physics.
    if (PhysicsModule* m = PhysicsModule::Find()) m->world().DebugDraw();
}

}  // namespace engine
