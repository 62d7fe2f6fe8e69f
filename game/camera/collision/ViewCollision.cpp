/*
 * Casts rays or a sphere from the target back toward the camera and turns the hits into a
 * permitted camera distance. The three Process methods differ in how they fill `hits`; Resolve
 * then classifies the hits, hands transparent ones to the fading and clamps the result.
 * TargetCollision works apart from them and yields a fraction of the head-to-target way instead of
 * a distance. Settings are read from the configuration's current mode on each call.
 */
#include "game/camera/collision/ViewCollision.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/camera/CameraInstance.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/config/ConfigClasses.h"

using engine::Physics;
using engine::QueryTriggers;
using engine::Vec3;

namespace {
constexpr float kMinRayLength = 1e-5f;  // m; shorter points count as coincident
}

// Reads the mode's stored value, not the blended one, so a mode switch changes collision settings
// at once. Without a configuration it gives 0; a missing key gives GetFloat's -1.
float ViewCollision::Setting(const char* key) const {
    const CollisionConfig* c = config.get();
    return c ? c->GetFloat(c->GetCurrentMode(), key) : 0.f;
}

// Expects hits nearest first, since the walk ends at the first blocking one. With distance 3,
// tolerance 0.2 and offset -0.5, a wall at 2 gives 1.3. With no blocking hit the full distance
// comes back.
float ViewCollision::Resolve(int count, float tolerance, float offsetBy, float distance) {
    float result = distance;
    for (int i = 0; i < count; ++i) {
        const engine::Collider* col = hits[static_cast<std::size_t>(i)].collider.get();
        if (!col) continue;
        const CollisionClass cls = CameraCollision::GetCollisionClass(*col);
        // Trigger and Ignore hits match neither branch: they are passed over and the walk goes on.
        if (cls == CollisionClass::IgnoreTransparent) {
            Game::CameraUtils::CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager")
                .UpdateObject(col->gameObject());
        } else if (cls == CollisionClass::Collision) {
            result = hits[static_cast<std::size_t>(i)].distance - tolerance + offsetBy;
            break;
        }
    }
    const float minDistance = Setting("MinDistance");
    // The inner min keeps the lower bound from exceeding the upper one, which std::clamp requires,
    // when the wanted distance is itself below MinDistance.
    return std::clamp(result, std::min(minDistance, distance), distance);
}

float SimpleCollision::Process(Vec3 target, Vec3 dir, float distance) {
    const float tolerance = Setting("RaycastTolerance");
    // The ray runs backwards from the target, longer by the tolerance. At distance 3 and tolerance
    // 0.2 a wall at 3.1 still pulls the camera to 2.9, and one at 3.2 gives exactly 3, so the
    // result does not jump as a wall comes into reach.
    const int n = Physics::RaycastNonAlloc(target, -dir.normalized(), std::span(hits), distance + tolerance,
                                           engine::kDefaultRaycastLayers, QueryTriggers::Ignore);
    return Resolve(n, tolerance, 0.f, distance);
}

float SphericalCollision::Process(Vec3 target, Vec3 dir, float distance) {
    const float tolerance = Setting("SphereCastTolerance");
    const float radius = Setting("SphereCastRadius");
    const int n = Physics::SphereCastNonAlloc(target, radius, -dir.normalized(), std::span(hits),
                                              distance + tolerance, engine::kDefaultRaycastLayers,
                                              QueryTriggers::Ignore);
    return Resolve(n, tolerance, 0.f, distance);
}

float VolumetricCollision::Process(Vec3 target, Vec3 dir, float distance) {
    const CollisionConfig* c = config.get();
    if (!c) return distance;
    const float tolerance = Setting("RaycastTolerance");
    const engine::Vec2 cone = c->GetVector2(c->GetCurrentMode(), "ConeRadius");
    const int segments = static_cast<int>(Setting("ConeSegments"));
    const Vec3 forward = dir.normalized();
    const Vec3 camera = target - forward * distance;
    // The rotation supplies axes across the view, so the ellipse faces along it; 4 segments put
    // points at 0, 90, 180 and 270 degrees.
    const engine::Quat view = engine::Quat::LookRotation(forward);
    const Vec3 right = view * Vec3::right(), up = view * Vec3::up();

    // The points around the camera, and the longest way to them.
    std::array<Vec3, maxRays> points{};
    // Zero or negative segments give no rays, so the division by `segments` below is never reached
    // with 0.
    const int rays = std::clamp(segments, 0, maxRays);
    float longest = distance;
    for (int i = 0; i < rays; ++i) {
        const float a = (static_cast<float>(i) / static_cast<float>(segments)) * 2.f * 3.14159265f;
        points[static_cast<std::size_t>(i)] = camera + right * (cone.x * std::cos(a)) + up * (cone.y * std::sin(a));
        // All rays share the longest length: at distance 3, a point 4 to the side is 5 away.
        longest = std::max(longest, (points[static_cast<std::size_t>(i)] - target).magnitude());
    }
    // Every ray's hits go into one list, then ordered by distance.
    std::size_t count = 0;
    for (int i = 0; i < rays && count < hits.size(); ++i) {
        const Vec3 way = points[static_cast<std::size_t>(i)] - target;
        if (way.magnitude() < kMinRayLength) continue;
        // A ray may store at most 32 / 10 + 1 = 4 hits, so one crossing many colliders cannot fill
        // the list alone. The min keeps the last span inside the array.
        const std::size_t room = std::min<std::size_t>(hits.size() - count, kMaxHits / maxRays + 1);
        count += static_cast<std::size_t>(Physics::RaycastNonAlloc(
            target, way.normalized(), std::span(hits).subspan(count, room), longest + tolerance,
            engine::kDefaultRaycastLayers, QueryTriggers::Ignore));
    }
    // Hits lie grouped by ray until here; without the sort Resolve could stop at a far wall of the
    // first ray.
    std::sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count), comparer);
    return Resolve(static_cast<int>(count), tolerance, offset, distance);
}

float TargetCollision::CalculateTarget(Vec3 targetHead, Vec3 cameraTarget) {
    const CollisionConfig* c = config.get();
    const Vec3 way = cameraTarget - targetHead;
    const float span = way.magnitude();
    if (!c || span < kMinRayLength) return 1.f;  // nothing to look past (never 0/0)
    const float radius = c->GetFloat(c->GetCurrentMode(), "TargetSphereRadius");
    const int n = Physics::RaycastNonAlloc(targetHead, way / span, std::span(hits), span + radius,
                                           engine::kDefaultRaycastLayers, QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::Collider* col = hits[static_cast<std::size_t>(i)].collider.get();
        if (!col || CameraCollision::GetCollisionClass(*col) != CollisionClass::Collision) continue;
        // The radius is kept free before the obstacle: span 2, radius 0.2 and a hit at 1.2 give
        // 0.5. A hit closer than the radius would be negative and becomes 0.
        return std::clamp((hits[static_cast<std::size_t>(i)].distance - radius) / span, 0.f, 1.f);
    }
    return 1.f;
}
