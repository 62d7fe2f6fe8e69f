#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/WheelModule.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.f * Mathf::PI;
constexpr float kMinRadius = 0.01f;           // m
constexpr float kMinMass = 0.01f;             // kg
constexpr float kGroundChange = 0.01f;        // m: a sleeping body wakes when its ground moves this much
constexpr float kStopRecovery = 0.2f;         // share of a stop's overlap undone per step
constexpr float kMaxStopRecoverySpeed = 1.f;  // m/s: the fastest a stop lifts a body out
constexpr int kRayHits = 4;                   // own-body hits skipped before the ground

bool Finite(float v) { return std::isfinite(v); }

// Moves w towards 0 by at most `step`, never past it.
float TowardsZero(float w, float step) { return std::fabs(w) <= step ? 0.f : w - std::copysign(step, w); }

// Checks a value written by game code: finite, and at least `min` (with a warning when below).
bool Accept(const WheelCollider& w, const char* what, float& v, float min) {
    if (!Finite(v)) {
        Log::Once("wheel-" + std::string(what) + ":" + std::to_string(w.instanceId()),
                  "WheelCollider {} must be finite on '{}'", what, w.gameObject().name);
        return false;
    }
    if (v < min) {
        Log::Once("wheel-" + std::string(what) + "-min:" + std::to_string(w.instanceId()),
                  "WheelCollider {} below {} on '{}' (got {}): using {}", what, min, w.gameObject().name, v, min);
        v = min;
    }
    return true;
}

bool AcceptCurve(const WheelCollider& w, const char* what, WheelFrictionCurve& c) {
    return Accept(w, what, c.extremumSlip, 0.f) && Accept(w, what, c.extremumValue, 0.f) &&
           Accept(w, what, c.asymptoteSlip, 0.f) && Accept(w, what, c.asymptoteValue, 0.f) &&
           Accept(w, what, c.stiffness, 0.f);
}

// The tyre force along one direction, against the slip speed `slipSpeed`
// (the sign of the force is the slip's), capped by `limit`, the force that
// ends the slip within the step.
float TyreForce(const WheelFrictionCurve& curve, float slip, float load, float limit) {
    float f = std::min(curve.Evaluate(slip) * load, std::fabs(limit));
    return std::copysign(f, slip);
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float v;
    if (s <= extremumSlip) {
        if (extremumSlip <= 0.f) return 0.f;
        float t = s / extremumSlip;
        v = extremumValue * t * (2.f - t);  // slope 2 x extremum / slip at 0, flat at the top
    } else if (asymptoteSlip > extremumSlip && s < asymptoteSlip) {
        float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        v = extremumValue + (asymptoteValue - extremumValue) * u * u * (3.f - 2.f * u);
    } else {
        v = asymptoteValue;
    }
    return v * stiffness;
}

WheelCollider::WheelCollider(const WheelCollider& o)
    : Behaviour(o),
      motorTorque_(o.motorTorque_),
      brakeTorque_(o.brakeTorque_),
      steerAngle_(o.steerAngle_),
      radius_(o.radius_),
      suspensionDistance_(o.suspensionDistance_),
      spring_(o.spring_),
      center_(o.center_),
      mass_(o.mass_),
      dampingRate_(o.dampingRate_),
      forward_(o.forward_),
      sideways_(o.sideways_),
      extension_(o.suspensionDistance_) {}

WheelCollider::~WheelCollider() {
    // Normally gone in OnDisable; this covers a wheel freed without it.
    if (slot_ >= 0) {
        if (WheelModule* m = WheelModule::Find()) m->Remove(*this);
    }
}

void WheelCollider::OnEnable() {
    ForgetContact();
    if (WheelModule* m = WheelModule::Require()) m->Add(*this);
}

void WheelCollider::OnDisable() {
    if (WheelModule* m = WheelModule::Find()) m->Remove(*this);
    ForgetContact();
}

Rigidbody* WheelCollider::attachedRigidbody() const { return body_.Find(gameObject()); }

void WheelCollider::WakeBody() {
    if (!isActiveAndEnabled()) return;
    if (Rigidbody* rb = attachedRigidbody(); rb && rb->IsSleeping()) rb->WakeUp();
}

void WheelCollider::SetMotorTorque(float newtonMetres) {
    if (!Accept(*this, "motorTorque", newtonMetres, -Mathf::Infinity) || newtonMetres == motorTorque_) return;
    motorTorque_ = newtonMetres;
    WakeBody();
}

void WheelCollider::SetBrakeTorque(float newtonMetres) {
    if (!Finite(newtonMetres)) {
        Accept(*this, "brakeTorque", newtonMetres, 0.f);
        return;
    }
    newtonMetres = std::max(newtonMetres, 0.f);
    if (newtonMetres == brakeTorque_) return;
    brakeTorque_ = newtonMetres;
    WakeBody();
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (!Accept(*this, "steerAngle", degrees, -Mathf::Infinity) || degrees == steerAngle_) return;
    steerAngle_ = degrees;
    WakeBody();
}

void WheelCollider::SetRadius(float metres) {
    if (Accept(*this, "radius", metres, kMinRadius)) radius_ = metres;
}

void WheelCollider::SetSuspensionDistance(float metres) {
    if (!Accept(*this, "suspensionDistance", metres, 0.f)) return;
    suspensionDistance_ = metres;
    if (!grounded_) extension_ = metres;
}

void WheelCollider::SetSuspensionSpring(const SuspensionSpring& spring) {
    SuspensionSpring s = spring;
    if (!Accept(*this, "suspensionSpring", s.spring, 0.f) || !Accept(*this, "suspensionSpring", s.damper, 0.f) ||
        !Accept(*this, "suspensionSpring", s.targetPosition, 0.f)) {
        return;
    }
    s.targetPosition = std::min(s.targetPosition, 1.f);
    spring_ = s;
}

void WheelCollider::SetCenter(Vec3 local) {
    if (Finite(local.x) && Finite(local.y) && Finite(local.z)) {
        center_ = local;
    } else {
        Log::Warning("WheelCollider center must be finite on '{}'", gameObject().name);
    }
}

void WheelCollider::SetMass(float kg) {
    if (Accept(*this, "mass", kg, kMinMass)) mass_ = kg;
}

void WheelCollider::SetWheelDampingRate(float rate) {
    if (Accept(*this, "wheelDampingRate", rate, 0.f)) dampingRate_ = rate;
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve) {
    WheelFrictionCurve c = curve;
    if (AcceptCurve(*this, "forwardFriction", c)) forward_ = c;
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve) {
    WheelFrictionCurve c = curve;
    if (AcceptCurve(*this, "sidewaysFriction", c)) sideways_ = c;
}

float WheelCollider::rpm() const { return omega_ * 60.f / kTwoPi; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

Vec3 WheelCollider::Origin() const { return transform().TransformPoint(center_); }

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
    Rigidbody* body = attachedRigidbody();
    Quat frame = body ? body->transform().rotation() : transform().rotation();
    pos = Origin() - (frame * Vec3::up()) * extension_;
    rot = frame * Quat::AngleAxis(steerAngle_, Vec3::up()) * Quat::AngleAxis(rollAngle_ * Mathf::Rad2Deg, Vec3::right());
}

void WheelCollider::Reset() {
    omega_ = 0.f;
    rollAngle_ = 0.f;
    ForgetContact();
}

void WheelCollider::ForgetContact() {
    grounded_ = false;
    extension_ = suspensionDistance_;
    hitDistance_ = 0.f;
    hit_ = WheelHit{};
    ground_ = nullptr;
}

bool WheelCollider::Sense(detail::PhysicsWorld& world, const Rigidbody& body, Vec3 up, uint32_t mask, bool sleeping,
                          std::span<const btBroadphaseProxy* const> near) {
    const float length = RayLength();
    // The body's own solid shape is left out of the query; a part of it that
    // stands apart (a concave mesh) is skipped by looking past it.
    const Vec3 origin = Origin();
    const Vec3 down = -up;
    RaycastHit nearest;
    const RaycastHit* ground = nullptr;
    RaycastHit hits[kRayHits];
    detail::QueryFilter filter = world.MakeFilter(mask, QueryTriggers::Ignore);
    if (detail::BodyEntry* entry = world.Body(body)) filter.skip = entry->body.get();
    if (world.RaycastClosestAmong(near, origin, down, length, filter, &nearest)) {
        if (nearest.rigidbody.get() != &body) {
            ground = &nearest;
        } else {
            int n = world.RaycastManyAmong(near, origin, down, length, filter, hits);
            for (int i = 0; i < n && !ground; ++i) {
                if (hits[i].rigidbody.get() != &body) ground = &hits[i];
            }
        }
    }
    bool wasGrounded = grounded_;
    Collider* was = hit_.collider.get();
    float wasDistance = hitDistance_;
    if (!ground) {
        ForgetContact();
        return sleeping && wasGrounded;
    }
    grounded_ = true;
    hitDistance_ = ground->distance;
    extension_ = std::clamp(hitDistance_ - radius_, 0.f, suspensionDistance_);
    hit_.point = ground->point;
    hit_.normal = ground->normal;
    hit_.collider = ground->collider;
    ground_ = ground->rigidbody;
    return sleeping && (!wasGrounded || was != ground->collider.get() ||
                        std::fabs(wasDistance - hitDistance_) > kGroundChange);
}

void WheelCollider::Push(WheelBodyState& body, float dt) {
    const float inertia = 0.5f * mass_ * radius_ * radius_;
    // Drive and spin damping (implicit, so any rate is stable), before the tyre.
    const float driven = (omega_ + motorTorque_ * dt / inertia) / (1.f + dampingRate_ * dt / inertia);
    const float brakeStep = brakeTorque_ * dt / inertia;
    if (!grounded_) {
        omega_ = TowardsZero(driven, brakeStep);
        rollAngle_ = Mathf::Repeat(rollAngle_ + omega_ * dt, kTwoPi);
        return;
    }

    const Vec3 up = body.up;
    const Vec3 point = hit_.point;
    Rigidbody* ground = ground_.get();
    Vec3 velocity = body.PointVelocity(point);
    if (ground) velocity = velocity - ground->GetPointVelocity(point);
    const float groundInvMass = ground && !ground->isKinematic() ? 1.f / ground->mass() : 0.f;
    const float sprung = body.EffectiveMass(point, up, groundInvMass);

    // Suspension: spring and damper along the body's up, never pulling.
    const float travel = suspensionDistance_;
    const float gap = hitDistance_ - radius_;  // above the stop while positive
    const float compression = travel - gap;
    const float closing = -Vec3::Dot(velocity, up);
    float damper = spring_.damper * closing;
    const float damperLimit = sprung * std::fabs(closing) / dt;  // no more than stops the motion in one step
    damper = std::clamp(damper, -damperLimit, damperLimit);
    // A spring too stiff for the body would overshoot its rest point within
    // one step and shake the body apart: it pushes at most that far.
    const float excess = compression - (1.f - spring_.targetPosition) * travel;
    const float spring = std::min(spring_.spring * excess, excess * sprung / (dt * dt));
    float load = std::max(0.f, spring + damper);
    // The stop: whatever closing speed would carry the body past full
    // compression by the end of the step is taken out (a speculative contact).
    const float fall = -Vec3::Dot(body.gravity, up) * dt;
    const float closingAfter = closing - load * dt / sprung + fall;
    const float allowed = gap >= 0.f ? gap / dt : std::max(gap * kStopRecovery / dt, -kMaxStopRecoverySpeed);
    if (closingAfter > allowed) load += (closingAfter - allowed) * sprung / dt;

    // Tyre axes in the ground plane.
    const Vec3 normal = hit_.normal;
    const Vec3 heading = Quat::AngleAxis(steerAngle_, up) * body.forward;
    Vec3 forward = Vec3::ProjectOnPlane(heading, normal);
    forward = forward.sqrMagnitude() > 1e-8f ? forward.normalized() : heading;
    const Vec3 right = Vec3::Cross(normal, forward);
    const float forwardMass = body.EffectiveMass(point, forward, groundInvMass);
    const float sideMass = body.EffectiveMass(point, right, groundInvMass);
    const float vForward = Vec3::Dot(velocity, forward);
    const float vSide = Vec3::Dot(velocity, right);
    const float divisor = std::max(std::fabs(vForward), kSlipSpeedFloor);

    // Forward: the slip speed after drive and brake, and the force that
    // would end it within the step. u(F) = r w(F) - v(F) falls as F grows;
    // the brake holds the wheel at 0 while it can, so three pieces.
    const float braked = TowardsZero(driven, brakeStep);
    const float slipSpeed = braked * radius_ - vForward;
    const float spinPerForce = radius_ * dt / inertia;
    const float locked = -vForward * forwardMass / dt;  // the wheel held still
    float stop;
    float spinAtLocked = driven - locked * spinPerForce;
    if (std::fabs(spinAtLocked) <= brakeStep) {
        stop = locked;
    } else {
        float slipping = spinAtLocked > 0.f ? driven - brakeStep : driven + brakeStep;
        stop = (radius_ * slipping - vForward) / (radius_ * spinPerForce + dt / forwardMass);
    }
    const float forwardSlip = slipSpeed / divisor;
    const float forwardForce = slipSpeed == 0.f ? 0.f : TyreForce(forward_, forwardSlip, load, stop);
    omega_ = TowardsZero(driven - forwardForce * spinPerForce, brakeStep);
    rollAngle_ = Mathf::Repeat(rollAngle_ + omega_ * dt, kTwoPi);

    // Sideways: against the slide, at most what stops it within the step.
    const float sidewaysSlip = vSide / divisor;
    const float sideForce = -TyreForce(sideways_, sidewaysSlip, load, vSide * sideMass / dt);

    const Vec3 force = up * load + forward * forwardForce + right * sideForce;
    body.AddForceAtPosition(force, point);
    if (ground && !ground->isKinematic()) ground->AddForceAtPosition(-force, point);

    hit_.force = load;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = right;
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
}

}  // namespace engine
