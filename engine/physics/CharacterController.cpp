/*
 * Moves a kinematic capsule by sweeping it through the physics world. Move checks the request,
 * turns the object's position into a capsule centre and hands it to MoveOnce, which runs an up, a
 * sideways and a down phase on one Pass. Each Pass sweep that hits something appends to a shared
 * hit list. Move may discard a stepped attempt and run MoveOnce again from the same start without
 * the step. Only then does it write the transform, flags, velocity and ground height, and last it
 * calls the behaviours, so they see the finished move.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kGap = 0.005f;  // m kept between the capsule and what it stops at
constexpr int kMaxSlides = 4;   // surfaces one pass slides along
constexpr float kEdgeProbe = 0.01f;  // m: how far past an edge contact its far face is looked for
constexpr float kDegToRad = 3.14159265358979f / 180.f;

detail::PhysicsWorld* World() {
    PhysicsModule* m = PhysicsModule::Find();
    return m ? &m->world() : nullptr;
}

// Written as !(value > 0) so that NaN fails too; infinity is caught by isfinite. Callers pass the
// current setting as fallback, so a rejected value changes nothing.
float Positive(float value, float fallback, const char* what, const Component& c) {
    if (!(value > 0) || !std::isfinite(value)) {
        Log::Warning("CharacterController {} must be positive (got {}) on '{}'", what, value, c.gameObject().name);
        return fallback;
    }
    return value;
}

}  // namespace

// One sweep pass of a move: its capsule and what it may touch.
struct CharacterController::Pass {
    // Up stops at the first hit, Side slides horizontally along walls, and Down stops on walkable
    // ground but slides down anything steeper.
    enum Kind { Up, Side, Down };
    detail::PhysicsWorld& world;
    CharacterController& self;
    float radius, height;
    uint32_t mask;
    int slot;
    float walkable;  // cosine of the slope limit
    std::vector<ControllerColliderHit>& hits;

    bool Sweep(Vec3 from, Vec3 delta, RaycastHit& hit) const {
        return world.SweepCapsule(radius, height, from, delta, mask, slot, &hit);
    }

    // The collider reference is tested before its object is taken, so a hit whose collider is gone
    // still gets recorded, with no gameObject.
    void Record(const RaycastHit& hit, Vec3 dir, float travelled) const {
        ControllerColliderHit h;
        h.controller = Ref<CharacterController>(&self);
        h.collider = hit.collider;
        h.rigidbody = hit.rigidbody;
        if (Collider* c = hit.collider.get()) h.gameObject = Ref<GameObject>(&c->gameObject());
        h.point = hit.point;
        h.normal = hit.normal;
        h.moveDirection = dir;
        h.moveLength = travelled;
        hits.push_back(h);
    }

    // Landing on an edge gives a normal between its two faces: it is ground
    // when the face just beyond the contact, seen from the capsule's axis, is.
    bool EdgeOfWalkable(const RaycastHit& hit, Vec3 centre) const {
        Vec3 out{hit.point.x - centre.x, 0, hit.point.z - centre.z};
        // A contact within 0.1 mm of the axis gives no outward direction to probe, so it does not
        // count as an edge.
        if (out.sqrMagnitude() < 1e-8f) return false;
        Vec3 from = hit.point + out.normalized() * kEdgeProbe + Vec3{0, 2 * kEdgeProbe, 0};
        RaycastHit below;
        // The probe is a tiny sphere (height equals twice the radius) that starts 2 cm above the
        // contact and travels 4 cm down, so it finds faces up to about 2 cm below the edge.
        return world.SweepCapsule(kEdgeProbe / 4, kEdgeProbe / 2, from, {0, -4 * kEdgeProbe, 0}, mask, slot, &below) &&
               below.normal.y >= walkable;
    }

    // Moves `pos` by `delta`, sliding along what it meets as `kind` allows.
    Vec3 Slide(Vec3 pos, Vec3 delta, Kind kind, CollisionFlags& flags, bool* steep = nullptr) const {
        // Each turn handles one surface; motion left after the fourth is dropped, which bounds the
        // work in tight corners.
        for (int i = 0; i < kMaxSlides; ++i) {
            float len = delta.magnitude();
            if (len < 1e-6f) break;
            Vec3 dir = delta / len;
            RaycastHit hit;
            if (!Sweep(pos, delta, hit)) {
                pos += delta;
                break;
            }
            // Stops kGap short: a hit at 0.3 m gives 0.295 m of travel. The clamp keeps a capsule
            // already closer than the gap where it is instead of backing it off.
            float travel = std::max(0.f, hit.distance - kGap);
            pos += dir * travel;
            Record(hit, dir, travel);
            Vec3 rest = delta - dir * travel;
            Vec3 n = hit.normal;
            if (kind == Up) {
                flags = flags | CollisionFlags::Above;
                break;
            }
            // Must come before the Sides flag below, or standing on walkable ground would also be
            // reported as touching a wall.
            if (kind == Down && n.y >= walkable) {
                flags = flags | CollisionFlags::Below;
                break;
            }
            flags = flags | CollisionFlags::Sides;
            if (kind == Down) {
                // Too steep to stand on: slide down along it.
                if (steep) *steep = true;
                // Removes the part of the motion that points into the surface. A remaining fall of
                // (0, -1, 0) on a 60 degree slope with normal (0.866, 0.5, 0) becomes (0.433,
                // -0.75, 0).
                rest -= n * Vec3::Dot(rest, n);
            } else {
                // Sideways everything is a wall: slide along it, never up it.
                Vec3 wall{n.x, 0, n.z};
                // A normal that points straight up or down has no horizontal part to slide along,
                // so the sideways pass ends here.
                if (wall.sqrMagnitude() < 1e-8f) break;
                wall = wall.normalized();
                rest -= wall * Vec3::Dot(rest, wall);
                rest.y = 0;
            }
            delta = rest;
        }
        return pos;
    }
};

void CharacterController::SetRadius(float metres) {
    radius_ = Positive(metres, radius_, "radius", *this);
    ShapeChanged();
}
void CharacterController::SetHeight(float metres) {
    height_ = Positive(metres, height_, "height", *this);
    ShapeChanged();
}
void CharacterController::SetCenter(Vec3 local) {
    center_ = local;
    ShapeChanged();
}
// The slope limit, step offset and skin width are read afresh by each move and are not part of
// shapeDesc, so these setters need no ShapeChanged.
void CharacterController::SetSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.f, 180.f); }
void CharacterController::SetStepOffset(float metres) { stepOffset_ = std::max(0.f, metres); }
void CharacterController::SetSkinWidth(float metres) { skinWidth_ = std::max(0.f, metres); }

ColliderShapeDesc CharacterController::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.radius = radius_;
    // A capsule cannot be shorter than its two end caps: radius 0.5 with height 0.6 is described
    // as height 1, a sphere. MoveOnce applies the same rule after scaling.
    d.height = std::max(height_, 2 * radius_);
    d.center = center_;
    d.direction = 1;
    return d;
}

// `position` is the capsule's centre, read and then overwritten. `hits` is appended to,
// `steepLanding` is only ever set to true and `ground` is written only on some landings, so the
// caller must initialise all three.
CollisionFlags CharacterController::MoveOnce(Vec3 motion, bool step, Vec3& position,
                                             std::vector<ControllerColliderHit>& hits, bool& steepLanding,
                                             float& ground) {
    detail::PhysicsWorld* world = World();
    int slot = world ? world->SlotOf(*this) : -1;
    // Without a place in the world there is nothing to sweep against, so the motion is applied in
    // full.
    if (slot < 0) {
        position += motion;
        return CollisionFlags::None;
    }
    Vec3 s = transform().lossyScale();
    // The wider horizontal scale wins, so the capsule stays round: radius 0.5 under scale (2, 1,
    // 3) becomes 1.5.
    float radius = radius_ * std::max(std::fabs(s.x), std::fabs(s.z));
    // Values follow the field order of Pass. The slope limit becomes a cosine to compare with
    // normal.y: 45 degrees gives about 0.707, less a small tolerance so that a slope exactly at
    // the limit still passes.
    Pass pass{*world,
              *this,
              radius,
              std::max(height_ * std::fabs(s.y), 2 * radius),
              world->LayerCollisionMask(gameObject().layer),
              slot,
              std::cos(slopeLimit_ * kDegToRad) - 1e-4f,
              hits};
    CollisionFlags flags = CollisionFlags::None;
    Vec3 start = position;
    float up = std::max(motion.y, 0.f), down = std::max(-motion.y, 0.f);
    Vec3 side{motion.x, 0, motion.z};
    float lift = step ? stepOffset_ + kGap : 0.f;  // the gap it stands above the ground
    // Up: the motion's rise and the step's lift.
    Vec3 pos = pass.Slide(start, {0, up + lift, 0}, Pass::Up, flags);
    // Only the lift really gained is given back on the way down. Under a ceiling that stops a
    // 0.305 m lift after 0.1 m, this is 0.1.
    float lifted = std::min(lift, std::max(0.f, pos.y - start.y));
    // Sideways.
    pos = pass.Slide(pos, side, Pass::Side, flags);
    // Down: the motion's fall and the lift, probing `skinWidth` further for the ground.
    float drop = down + lifted;
    float probe = drop + skinWidth_;
    RaycastHit hit;
    // A hit inside the extra skinWidth also pulls the capsule down by more than `drop`, which
    // keeps it on the ground over small descents.
    if (probe > 0 && pass.Sweep(pos, {0, -probe, 0}, hit)) {
        float travel = std::max(0.f, hit.distance - kGap);
        pos.y -= travel;
        pass.Record(hit, Vec3::down(), travel);
        if (hit.normal.y >= pass.walkable || pass.EdgeOfWalkable(hit, pos)) {
            flags = flags | CollisionFlags::Below;
            ground = hit.point.y;
        } else {
            steepLanding = true;
            // What is left of the fall turns into sliding. If the ground was found only in the
            // skin range this is 0, and Slide returns at once.
            float rest = std::max(0.f, drop - travel);
            Vec3 along = Vec3{0, -rest, 0} - hit.normal * Vec3::Dot(Vec3{0, -rest, 0}, hit.normal);
            flags = flags | CollisionFlags::Sides;
            pos = pass.Slide(pos, along, Pass::Down, flags, &steepLanding);
        }
    } else {
        // Nothing was found, so only the real fall is applied; the probe's extra length never
        // moves the capsule.
        pos.y -= drop;
    }
    position = pos;
    return flags;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    // A NaN or infinity would otherwise end up in the transform.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Warning("CharacterController.Move got a non-finite motion on '{}'; ignored", gameObject().name);
        return CollisionFlags::None;
    }
    Transform& t = transform();
    // Taken through TransformPoint so that rotation and scale affect the centre; subtracted again
    // when the transform is written.
    Vec3 offset = t.TransformPoint(center_) - t.position();
    Vec3 start = t.position() + offset;
    // isGrounded still describes the previous move here, because flags_ is replaced only further
    // down.
    bool step = stepOffset_ > 0 && isGrounded() && (motion.x != 0 || motion.z != 0);
    std::vector<ControllerColliderHit> hits;
    Vec3 end = start;
    bool steep = false;
    float ground = groundHeight_;
    CollisionFlags flags = MoveOnce(motion, step, end, hits, steep, ground);
    // With the last ground at 0 and a step offset of 0.3, a landing above 0.305 is refused.
    if (step && (steep || ground > groundHeight_ + stepOffset_ + kGap)) {
        // The step would have climbed onto a slope too steep to stand on, or
        // onto something higher than a step.
        hits.clear();
        // Everything the first attempt wrote is reset, so its hits and ground height do not leak
        // into the second.
        end = start;
        steep = false;
        ground = groundHeight_;
        flags = MoveOnce(motion, false, end, hits, steep, ground);
    }
    groundHeight_ = ground;
    t.SetPosition(end - offset);
    flags_ = flags;
    float dt = Time::deltaTime();
    // Uses the distance really covered, not the one asked for: 0.1 m in 0.02 s gives 5 m/s. A zero
    // delta time gives zero instead of a division by zero.
    velocity_ = dt > 0 ? (end - start) / dt : Vec3::zero();
    if (hits.empty()) return flags;
    Engine* engine = Engine::TryCurrent();
    // Targets are held as references and checked again before each call, since an earlier callback
    // may have destroyed or disabled one.
    std::vector<Ref<Behaviour>> targets;
    detail::CollectBehaviours(gameObject(), targets);
    for (const ControllerColliderHit& h : hits) {
        for (const auto& ref : targets) {
            Behaviour* b = ref.get();
            if (!engine || !b || b->IsPendingDestroy() || !b->isActiveAndEnabled()) continue;
            engine->SafeCall(b, "OnControllerColliderHit", [&] { PhysicsCallbacks::ControllerHit(*b, h); });
        }
    }
    return flags;
}

}  // namespace engine
