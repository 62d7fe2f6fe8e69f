/*
 * Casts a ray forward to find a wall, then one down behind it to find the wall's top, and rates
 * the rise from feet to top. FindObstacle runs both casts and picks the nearest usable hit itself;
 * GetType does the rating and keeps no state. A cast without a usable hit ends the search with a
 * default Obstacle.
 */
#include "game/character/sensors/ObstacleHelper.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Game::Character::CharacterController {

namespace {

using engine::RaycastHit;
using engine::Vec3;

// A hit without a collider counts as a trigger, so both loops skip it.
bool IsTrigger(const RaycastHit& h) {
    const engine::Collider* c = h.collider.get();
    return !c || c->isTrigger();
}

}  // namespace

Obstacle ObstacleHelper::FindObstacle(Vec3 pos, Vec3 dir, float maxDistance, float maxHeight, uint32_t layerMask) {
    dir = dir.normalized();
    if (dir == Vec3::zero()) return {};
    const std::vector<RaycastHit> faces =
        engine::Physics::RaycastAll(pos + Vec3::up() * kRayLift, dir, maxDistance, layerMask, engine::QueryTriggers::Collide);
    const RaycastHit* face = nullptr;
    for (const RaycastHit& h : faces) {
        if (IsTrigger(h) || Vec3::Dot(h.normal, Vec3::up()) >= kSteepDot) continue;
        if (!face || h.distance < face->distance) face = &h;
    }
    if (!face) return {};
    const Vec3 above = face->point + dir * kPastFace + Vec3::up() * maxHeight;
    const std::vector<RaycastHit> tops = engine::Physics::RaycastAll(above, Vec3::down(), maxHeight, engine::kAllLayers,
                                                                     engine::QueryTriggers::Collide);
    const RaycastHit* top = nullptr;
    for (const RaycastHit& h : tops) {
        if (IsTrigger(h)) continue;
        if (!top || h.distance < top->distance) top = &h;
    }
    if (!top) return {};
    Obstacle o;
    // Type may still be None here with the other fields filled in, so test Type first.
    o.Type = GetType(pos, top->point);
    o.WallPoint = top->point;
    o.WallNormal = face->normal;
    // Counted from the ray's start: feet at 0, level dir, face hit at 0.5, maxHeight 3 and top at
    // 1.2 give 3.5 - 1.2 = 2.3, while GetType rates 1.2 as medium.
    o.Height = top->distance;
    o.Distance = face->distance;
    return o;
}

ObstacleType ObstacleHelper::GetType(Vec3 ground, Vec3 wall) {
    if (engine::Physics::Raycast(wall, Vec3::up(), kRoomAbove, engine::kAllLayers, engine::QueryTriggers::Ignore))
        return ObstacleType::None;
    const float h = wall.y - ground.y;
    // The limits are exclusive: exactly 1 m is already medium.
    if (h < kLowHeight) return ObstacleType::ObstacleLow;
    if (h < kMediumHeight) return ObstacleType::ObstacleMedium;
    if (h < kHighHeight) return ObstacleType::ObstacleHigh;
    return ObstacleType::None;
}

}  // namespace Game::Character::CharacterController
