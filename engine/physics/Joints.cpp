/*
 * Connects joint components to the physics world. OnEnable and OnDisable register and remove a
 * joint, and setters store a value and then report it in one of two ways: LimitsChanged for tuning
 * values, or FramesChanged for anything that needs the constraint rebuilt. Both do nothing while
 * slot_ is negative. Readings such as the hinge angle are fetched from the world on request and
 * not cached here.
 */
#include "engine/physics/Joints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace {

detail::PhysicsWorld* World() {
    PhysicsModule* m = PhysicsModule::Find();
    return m ? &m->world() : nullptr;
}

// A finite, non-negative value, or the fallback with a warning.
float NonNegative(float value, float fallback, const char* what, const Joint& j) {
    // NaN is tested by name because it would pass the `< 0` comparison. Infinity is accepted,
    // which lets a break limit be set back to kUnbreakable.
    if (std::isnan(value) || value < 0) {
        Log::Warning("{} must be zero or more (got {}) on '{}'", what, value, j.gameObject().name);
        return fallback;
    }
    return value;
}

}  // namespace

// Lists its members by hand so that slot_ is left at -1: a copied slot would make two joints claim
// one registration. configured_ is copied along with the anchors it describes, and a new setting
// has to be added here too.
Joint::Joint(const Joint& o)
    : Component(o),
      connectedBody_(o.connectedBody_),
      anchor_(o.anchor_),
      axis_(o.axis_),
      connectedAnchor_(o.connectedAnchor_),
      connectedRotation_(o.connectedRotation_),
      autoConfigure_(o.autoConfigure_),
      configured_(o.configured_),
      enableCollision_(o.enableCollision_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_) {}

Joint::~Joint() {
    // Covers a joint freed while still registered; otherwise the world would keep an entry for a
    // dead object.
    if (slot_ >= 0) {
        if (auto* w = World()) w->RemoveJoint(*this);
    }
}

void Joint::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::Require()) m->world().AddJoint(*this);
}

void Joint::OnDisable() {
    if (auto* w = World()) w->RemoveJoint(*this);
}

void Joint::LimitsChanged() {
    if (slot_ < 0) return;
    if (auto* w = World()) w->JointChanged(*this, false);
}

void Joint::FramesChanged() {
    if (slot_ < 0) return;
    if (auto* w = World()) w->JointChanged(*this, true);
}

// Although const, this can make the world sync: a joint just added or changed may have no
// up-to-date constraint yet. The constraint is read again afterwards, and is still null if none
// could be built.
bool Joint::inWorld() const {
    auto* w = World();
    const detail::JointEntry* e = w ? w->JointOf(*this) : nullptr;
    if (!e) return false;
    if (!e->constraint || e->rebuild) w->Sync();
    return e->constraint != nullptr;
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Ref<Rigidbody>(body);
    // Cleared before the world is told, so that the rebuild works out the connected anchor again
    // for the new body.
    configured_ = false;
    FramesChanged();
}
void Joint::SetAnchor(Vec3 local) {
    anchor_ = local;
    configured_ = false;
    FramesChanged();
}
void Joint::SetAxis(Vec3 local) {
    // A zero-length axis has no direction. The test is on the squared length, so anything shorter
    // than about 1e-6 is refused and the old axis stays.
    if (local.sqrMagnitude() < 1e-12f) {
        Log::Warning("Joint axis must not be zero on '{}'", gameObject().name);
        return;
    }
    axis_ = local;
    configured_ = false;
    FramesChanged();
}
// Unlike SetAnchor and SetAxis, this leaves configured_ alone, so the write does not itself ask
// for the anchor to be worked out again.
void Joint::SetConnectedAnchor(Vec3 point) {
    connectedAnchor_ = point;
    FramesChanged();
}
void Joint::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigure_ = value;
    // Only switching it on asks for a new calculation; switching it off keeps the connected anchor
    // as it stands.
    if (value) configured_ = false;
    FramesChanged();
}
void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    FramesChanged();
}
// The break limits are only stored; neither LimitsChanged nor FramesChanged is called for them.
void Joint::SetBreakForce(float newtons) { breakForce_ = NonNegative(newtons, breakForce_, "breakForce", *this); }
void Joint::SetBreakTorque(float newtonMetres) {
    breakTorque_ = NonNegative(newtonMetres, breakTorque_, "breakTorque", *this);
}

void SpringJoint::SetSpring(float value) {
    spring_ = NonNegative(value, spring_, "spring", *this);
    LimitsChanged();
}
void SpringJoint::SetDamper(float value) {
    damper_ = NonNegative(value, damper_, "damper", *this);
    LimitsChanged();
}
void SpringJoint::SetMinDistance(float metres) {
    minDistance_ = NonNegative(metres, minDistance_, "minDistance", *this);
    LimitsChanged();
}
void SpringJoint::SetMaxDistance(float metres) {
    maxDistance_ = NonNegative(metres, maxDistance_, "maxDistance", *this);
    LimitsChanged();
}
void SpringJoint::SetMassScale(float value) {
    // Zero is refused here, unlike in the other spring settings, and the negated test also refuses
    // NaN. No notice goes to the world, because the solver does not use this value.
    if (!(value > 0)) {
        Log::Warning("massScale must be positive (got {}) on '{}'", value, gameObject().name);
        return;
    }
    massScale_ = value;
}

// Reads 0 without a physics module, which cannot be told apart from anchors that coincide; inWorld
// tells the two cases apart.
float SpringJoint::currentDistance() const {
    auto* w = World();
    return w ? w->JointReading(*this) : 0.f;
}

float HingeJoint::angle() const {
    auto* w = World();
    return w ? w->JointReading(*this) : 0.f;
}

void HingeJoint::SetUseLimits(bool value) {
    useLimits_ = value;
    LimitsChanged();
}
void HingeJoint::SetLimits(Limits degrees) {
    // The negated comparison also refuses a NaN on either side. Limits in the wrong order are
    // rejected as a pair, not swapped.
    if (!(degrees.min <= degrees.max)) {
        Log::Warning("Hinge limits need min <= max (got {} and {}) on '{}'", degrees.min, degrees.max, gameObject().name);
        return;
    }
    // Order is checked before clamping, and clamping cannot reverse it: -200 and 90 become -180
    // and 90.
    limits_ = {std::clamp(degrees.min, -180.f, 180.f), std::clamp(degrees.max, -180.f, 180.f)};
    LimitsChanged();
}

void CharacterJoint::SetTwistLimit(float degrees) {
    // Two different rules apply: a negative angle or NaN is refused and the old limit stays, while
    // one that is too large is cut, so 200 becomes 180. Both swing limits work the same way.
    twistLimit_ = std::clamp(NonNegative(degrees, twistLimit_, "twistLimit", *this), 0.f, 180.f);
    LimitsChanged();
}
void CharacterJoint::SetSwing1Limit(float degrees) {
    swing1Limit_ = std::clamp(NonNegative(degrees, swing1Limit_, "swing1Limit", *this), 0.f, 180.f);
    LimitsChanged();
}
void CharacterJoint::SetSwing2Limit(float degrees) {
    swing2Limit_ = std::clamp(NonNegative(degrees, swing2Limit_, "swing2Limit", *this), 0.f, 180.f);
    LimitsChanged();
}

}  // namespace engine
