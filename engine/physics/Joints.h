// Joints: components on a body's object that tie that body to another one
// (`connectedBody`) or, with none, to a fixed point of the world.
//
// Frames: `anchor` and `axis` are in the joint's object's local frame;
// `connectedAnchor` is in the connected body's local frame, or a world point
// without a connected body. With `autoConfigureConnectedAnchor` (on by
// default) the connected anchor is worked out when the joint first enters the
// world, so the joint holds the bodies where they are; setting the anchor or
// the connected body works it out again. The joint's reference frame (angle 0
// of a hinge, the rest pose of a character joint) is the pose at that moment.
//
// In the world: a joint is simulated only while its object's body and its
// connected body are in the world. It leaves before either body does (a body
// destroyed, disabled or taken back by a pool) and comes back with them, so
// no constraint is ever stepped with a body that is gone.
//
// `enableCollision` off (the default): the two bodies neither collide nor
// report contacts with each other. `breakForce` / `breakTorque` (infinite by
// default): when the joint's force (N) or torque (N m) in a step exceeds
// them, the behaviours on the body's object get OnJointBreak(force) with the
// callbacks of that step, then the joint is destroyed. Settings written in a
// frame apply from the next step.
#pragma once

#include <limits>

#include "engine/core/objects/Component.h"
#include "engine/math/Quat.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
}

class Joint : public Component {
public:
    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 local);
    Vec3 axis() const { return axis_; }
    void SetAxis(Vec3 local);
    Vec3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec3 point);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool value);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float newtons);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float newtonMetres);

    // Whether the joint is being simulated (both bodies in the world).
    bool inWorld() const;

    enum class Kind { Spring, Hinge, Fixed, Character };
    virtual Kind kind() const = 0;

protected:
    Joint() = default;
    // A copy takes the settings (a connected body inside the copied tree maps
    // to its copy), never the source's place in the world.
    Joint(const Joint& o);
    Joint& operator=(const Joint&) = delete;

    void OnEnable() override;
    void OnDisable() override;
    // Limits and springs: read again before the next step.
    void LimitsChanged();
    // Frames, bodies, collision: the joint is rebuilt before the next step.
    void FramesChanged();

private:
    friend class detail::PhysicsWorld;
    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_;
    Vec3 axis_ = Vec3::right();
    Vec3 connectedAnchor_;
    Quat connectedRotation_;  // the joint frame's reference rotation on the connected side
    bool autoConfigure_ = true;
    bool configured_ = false;  // the automatic connected anchor has been worked out
    bool enableCollision_ = false;
    float breakForce_ = kUnbreakable;
    float breakTorque_ = kUnbreakable;
    int slot_ = -1;  // registration in the world
};

// Keeps the anchors between `minDistance` and `maxDistance` apart. With
// `spring` 0 the two distances are hard limits (a rope: a body made beyond
// the maximum is pulled in); otherwise a spring force of spring x excess and
// damper x separating speed acts outside the range. `massScale` is kept for
// the game's tuning; the solver does not use it.
class SpringJoint final : public Joint {
public:
    Kind kind() const override { return Kind::Spring; }
    float spring() const { return spring_; }
    void SetSpring(float value);
    float damper() const { return damper_; }
    void SetDamper(float value);
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float metres);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float metres);
    float massScale() const { return massScale_; }
    void SetMassScale(float value);
    // The anchors' distance at the end of the last step (0 out of the world).
    float currentDistance() const;

private:
    float spring_ = 10.f;
    float damper_ = 0.2f;
    float minDistance_ = 0.f;
    float maxDistance_ = 0.f;
    float massScale_ = 1.f;
};

// Turns about `axis` through the anchor. `limits` in degrees from the
// reference pose, applied while `useLimits` is on; both rewritable at run time.
// A fast turn can pass a limit by about one step's turn before it holds.
class HingeJoint final : public Joint {
public:
    struct Limits {
        float min = 0.f;
        float max = 0.f;
    };
    Kind kind() const override { return Kind::Hinge; }
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool value);
    Limits limits() const { return limits_; }
    void SetLimits(Limits degrees);
    // Degrees from the reference pose, at the end of the last step.
    float angle() const;

private:
    bool useLimits_ = false;
    Limits limits_;
};

// Holds the two bodies in their relative pose.
class FixedJoint final : public Joint {
public:
    Kind kind() const override { return Kind::Fixed; }
};

// A cone-twist joint for ragdoll limbs: twist about `axis` within
// ±`twistLimit` degrees, swing within `swing1Limit` and `swing2Limit`
// degrees about the two axes across it.
class CharacterJoint final : public Joint {
public:
    Kind kind() const override { return Kind::Character; }
    float twistLimit() const { return twistLimit_; }
    void SetTwistLimit(float degrees);
    float swing1Limit() const { return swing1Limit_; }
    void SetSwing1Limit(float degrees);
    float swing2Limit() const { return swing2Limit_; }
    void SetSwing2Limit(float degrees);

private:
    float twistLimit_ = 20.f;
    float swing1Limit_ = 40.f;
    float swing2Limit_ = 40.f;
};

}  // namespace engine
