// A character moved by displacements instead of forces: an upright capsule
// collider (its object's position plus `center`) that Move sweeps through
// the world at once.
//
// Move(motion), in world metres: the capsule rises (the motion's upward part,
// plus `stepOffset` when the last move ended on the ground and it moves
// sideways), moves sideways sliding along what it meets, then comes down (the
// motion's downward part, what it rose for the step, and `skinWidth` to find
// the ground). Sideways everything is a wall; slopes are climbed through the
// step's lift. Surfaces steeper than `slopeLimit` degrees are walls: a step
// up that would land on one, or on ground more than `stepOffset` above where
// it stood, is not taken. Landing on an edge counts as ground when the face
// beyond it is walkable. The transform is written at once;
// each surface met is reported to the behaviours on the object through
// OnControllerColliderHit; the result says where it was touched (Sides,
// Above, Below). `isGrounded` is the last move's Below; `velocity` its
// displacement over the frame's delta time. Disabled, Move does nothing.
//
// In the world it is a collider without a body: queries hit it, dynamic
// bodies bounce off it and it stops at them (it never pushes), triggers hear
// it enter and leave as if it were a kinematic body. Triggers never stop it.
// It moves only through Move (or applied root motion, which calls Move).
#pragma once

#include "engine/core/objects/MotionReceiver.h"
#include "engine/physics/Collider.h"

namespace engine {

class CharacterController;

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// One surface a Move met.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // empty for a static collider
    Ref<GameObject> gameObject;
    Vec3 point;
    Vec3 normal;  // of the surface, toward the controller
    Vec3 moveDirection;
    float moveLength = 0;  // how far the pass moved before it met the surface
};

class CharacterController final : public Collider, public MotionReceiver {
public:
    float radius() const { return radius_; }
    void SetRadius(float metres);
    float height() const { return height_; }
    void SetHeight(float metres);
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 local);
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void SetSlopeLimit(float degrees);
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float metres);
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float metres);

    CollisionFlags Move(Vec3 motion);
    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }

    void ReceiveMotion(const Vec3& motion) override { Move(motion); }
    ColliderShapeDesc shapeDesc() const override;

private:
    struct Pass;
    CollisionFlags MoveOnce(Vec3 motion, bool step, Vec3& position, std::vector<ControllerColliderHit>& hits,
                            bool& steepLanding, float& ground);

    float radius_ = 0.5f;
    float height_ = 2.f;
    Vec3 center_;
    float slopeLimit_ = 45.f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    CollisionFlags flags_ = CollisionFlags::None;
    float groundHeight_ = 0;  // where the last grounded move stood
    Vec3 velocity_;
};

}  // namespace engine
