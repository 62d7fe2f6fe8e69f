// The game's door to the physics world: queries, the collision matrix,
// gravity, explosions and debug drawing. Every query first pushes transform
// writes made since the last step or query into the world.
//
// Query rules: each takes a layer mask and a trigger flag (UseGlobal hits
// triggers unless queriesHitTriggers is turned off). Multi-hit results are
// ordered by distance (ties by collider instance id), overlaps by collider
// instance id. A ray starting inside a collider does not report it and mesh
// back faces are never hit; a single shape cast skips colliders overlapping
// its start, the "All" casts report them at distance 0 with the normal
// against the direction. Distances may be infinite (rays stop at 100 km).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Rays.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The nearest hits that fit into `results`, in distance order; allocates nothing.
    static int RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results,
                               float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                               QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Linecast(Vec3 start, Vec3 end, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Shape casts.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                           uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                 float maxDistance = kInfinity,
                                                 uint32_t layerMask = kDefaultRaycastLayers,
                                                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> results,
                                  float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
    // A capsule between the centres of its two end spheres, swept along `direction`.
    static bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> CapsuleCastAll(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                                  float maxDistance = kInfinity,
                                                  uint32_t layerMask = kDefaultRaycastLayers,
                                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit,
                        const Quat& orientation = Quat::identity(), float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction,
                                              const Quat& orientation = Quat::identity(),
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Overlaps: exact shapes, results by collider id. Raw pointers are valid for the caller's call only.
    static std::vector<Collider*> OverlapSphere(Vec3 position, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapSphereNonAlloc(Vec3 position, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, const Quat& orientation = Quat::identity(),
                                             uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapBoxNonAlloc(Vec3 center, Vec3 halfExtents, std::span<Collider*> results,
                                  const Quat& orientation = Quat::identity(), uint32_t layerMask = kAllLayers,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(Vec3 point0, Vec3 point1, float radius,
                                                 uint32_t layerMask = kAllLayers,
                                                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool CheckSphere(Vec3 position, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool CheckBox(Vec3 center, Vec3 halfExtents, const Quat& orientation = Quat::identity(),
                         uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool CheckCapsule(Vec3 start, Vec3 end, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                             QueryTriggers triggers = QueryTriggers::UseGlobal);

    // The collision matrix: filters collisions and trigger pairs (queries use only their mask).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // Rigidbody::AddExplosionForce on every non-kinematic body with a collider
    // in the sphere (once per body).
    static void Explode(Vec3 centre, float radius, float force, float upwardsModifier = 0.f,
                        uint32_t layerMask = kAllLayers, ForceMode mode = ForceMode::Impulse);

    // What is in the world: bodies, colliders, and joints being simulated.
    static int bodyCount();
    static int colliderCount();
    static int jointCount();

    // Pushes pending transform writes now (queries and steps do it themselves).
    static void SyncTransforms();

    // Debug drawing: set a line sink, then DebugDraw() sends the shapes (and
    // the last step's contact points) as world-space lines. An empty sink stops it.
    using LineSink = std::function<void(Vec3 from, Vec3 to, Color color)>;
    static void SetDebugLineSink(LineSink sink);
    static void DebugDraw();
};

}  // namespace engine
