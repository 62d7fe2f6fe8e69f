// A ray-cast wheel: suspension, spin and tyre forces for a body, with no
// shape of its own. It sits on a child of the body (or on the body's object);
// every car, motorcycle, bicycle and tank rolls on these.
//
// Each fixed step, after FixedUpdate and before the physics step, every
// enabled wheel on an active object:
// - casts a ray from its centre (`center` in the wheel object's frame) along
//   the body's -up over suspensionDistance + radius, skipping its own body
//   and every trigger, against the layers its own layer collides with in the
//   collision matrix;
// - pushes the body along the body's up at the contact with the suspension
//   force, never pulling:
//       spring x (compression - (1 - targetPosition) x suspensionDistance)
//     + damper x compression speed
//   where compression runs from 0 (wheel hanging at full extension) to
//   suspensionDistance (fully compressed). targetPosition is the spring's
//   rest point along the travel: 1 puts it at full extension, so the body
//   rides on the springs at compression = load / spring; 0 puts it at full
//   compression, so the spring only holds the body at the stop. (Our
//   design notes once had it the other way round, which put cars that ask
//   for 1 on their stops.)
//   A spring too stiff for the body pushes it no further than its rest point
//   within a step, a damper no more than stops the motion. At full
//   compression a hard stop takes over: the body never sinks below the fully
//   compressed wheel, however heavy the landing;
// - turns the wheel: I = 1/2 x mass x radius^2 and
//       I dw/dt = motorTorque - tyre force x radius - wheelDampingRate x w
//   with the brake acting last: it slows the spin towards 0 by at most
//   brakeTorque x dt / I and never reverses it. The spin runs in the air too:
//   a lifted driven wheel settles at motorTorque / wheelDampingRate (without
//   the damping it would spin up without end and launch the car on landing);
// - grips through the tyre, at the contact, in the ground plane:
//       forward slip  = (w x radius - v_forward) / max(|v_forward|, kSlipSpeedFloor)
//       sideways slip = v_sideways / max(|v_forward|, kSlipSpeedFloor)
//   (v: the contact's velocity over the ground along the steered wheel's
//   forward and right), force = curve(|slip|) x stiffness x load against the
//   slip. The curve is a Hermite through (0, 0), the extremum (with a flat
//   top) and the asymptote, flat after it. A force is never larger than the
//   one that ends its slip within the step (so stiff curves stay stable,
//   whatever the game writes into them every step). At rest a steady side
//   push below the curve's peak is held at the small slip the curve needs for
//   it: a creep of that slip x kSlipSpeedFloor.
// Every force acts on the body at the contact, equal and opposite on a
// dynamic body under the wheel. The limits above use the body's mass as the
// contact sees it, shared among the grounded wheels (turning included; see
// WheelBodyState). sprungMass reads the body's mass shared evenly among its
// enabled wheels.
//
// While the body sleeps the wheels only look at the ground (no pushes, no
// spin); they wake it when the ground under them changes or a wheel has motor
// torque or spins, and a write that changes motor, brake or steer wakes it
// too (a body on pushing wheels never falls asleep by itself). A disabled or
// deactivated wheel pushes nothing and is not grounded. A wheel on a
// kinematic body reports and spins but cannot push. Sizes do not scale with
// the object. Settings are in metres, kilograms, newtons, newton-metres and
// degrees; bad values are refused with a warning.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/objects/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/BodyLink.h"

struct btBroadphaseProxy;

namespace engine {

class WheelModule;
struct WheelBodyState;
namespace detail {
class PhysicsWorld;
}

// The suspension's spring (N/m), damper (N s/m) and rest point (0..1, see above).
struct SuspensionSpring {
    float spring = 35000.f;
    float damper = 4500.f;
    float targetPosition = 0.5f;
};

// A tyre's force over slip: rises from (0, 0) to the extremum, falls (or
// rises) to the asymptote, flat beyond; values are multiples of the load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;

    // curve(|slip|) x stiffness.
    float Evaluate(float slip) const;
};

// The contact of a grounded wheel during the last step.
struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;   // the steered wheel's forward in the ground plane
    Vec3 sidewaysDir;  // its right in the ground plane
    float force = 0.f;  // N pushed along the suspension (spring, damper and stop)
    float forwardSlip = 0.f;   // > 0: the tyre spins faster than the ground passes
    float sidewaysSlip = 0.f;  // > 0: the contact slides to the wheel's right
    Ref<Collider> collider;
};

class WheelCollider final : public Behaviour {
public:
    // m/s: the least speed the slips are measured against (keeps them finite at rest).
    static constexpr float kSlipSpeedFloor = 1.f;

    WheelCollider() = default;
    // A copy takes the settings, never the spin, the contact or the registration.
    WheelCollider(const WheelCollider& o);
    WheelCollider& operator=(const WheelCollider&) = delete;
    ~WheelCollider() override;

    // Inputs, set every step by the vehicle.
    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float newtonMetres);
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float newtonMetres);  // negative is taken as 0
    float steerAngle() const { return steerAngle_; }  // degrees, positive turns right
    void SetSteerAngle(float degrees);

    // Shape and suspension (read at the next step).
    float radius() const { return radius_; }
    void SetRadius(float metres);
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float metres);
    SuspensionSpring suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const SuspensionSpring& spring);
    Vec3 center() const { return center_; }  // in the wheel object's frame
    void SetCenter(Vec3 local);
    float mass() const { return mass_; }
    void SetMass(float kg);
    float wheelDampingRate() const { return dampingRate_; }  // N m s: spin damping
    void SetWheelDampingRate(float rate);
    WheelFrictionCurve forwardFriction() const { return forward_; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    WheelFrictionCurve sidewaysFriction() const { return sideways_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // State of the last step.
    float sprungMass() const { return sprungMass_; }
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    // The contact of the last step; false (and `hit` untouched) in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel's centre where the suspension holds it and its rotation:
    // body x steer (about the body's up) x roll (about its right).
    void GetWorldPose(Vec3& pos, Quat& rot) const;
    // Stops the spin and forgets the contact and the suspension state.
    void Reset();
    // The body the wheel belongs to (its object's or an ancestor's), or null.
    Rigidbody* attachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class WheelModule;
    // The step's work, in the module's two passes. Sense returns true when,
    // on a sleeping body, the ground under the wheel has changed.
    // `near`: the broadphase entries round the body's wheel rays (gathered
    // once for all its wheels).
    bool Sense(detail::PhysicsWorld& world, const Rigidbody& body, Vec3 up, uint32_t mask, bool sleeping,
               std::span<const btBroadphaseProxy* const> near);
    // The ground ray: from Origin() this far down the body's up.
    float RayLength() const { return suspensionDistance_ + radius_; }
    void Push(WheelBodyState& body, float dt);
    void ForgetContact();
    void WakeBody();
    Vec3 Origin() const;

    // Settings.
    float motorTorque_ = 0.f;
    float brakeTorque_ = 0.f;
    float steerAngle_ = 0.f;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    SuspensionSpring spring_;
    Vec3 center_;
    float mass_ = 20.f;
    float dampingRate_ = 0.25f;
    WheelFrictionCurve forward_;
    WheelFrictionCurve sideways_{0.2f, 1.f, 0.5f, 0.75f, 1.f};

    // State.
    float omega_ = 0.f;      // rad/s
    float rollAngle_ = 0.f;  // rad, in [0, 2 pi)
    float extension_ = suspensionDistance_;  // m from the centre down to the wheel's hub; suspensionDistance in the air
    bool grounded_ = false;
    bool sleeping_ = false;  // the body slept during the last step
    float hitDistance_ = 0.f;
    WheelHit hit_;
    Ref<Rigidbody> ground_;
    float sprungMass_ = 0.f;
    int slot_ = -1;  // in the module's list
    detail::BodyLink body_;
};

}  // namespace engine
