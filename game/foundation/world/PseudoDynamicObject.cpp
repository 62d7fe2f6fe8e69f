/*
 * Lets a static prop become a physical body and return to its place. A hard enough collision, or a
 * direct call, leads to ReplaceOnDynamic, which adds the body and starts ClampSpeed; OnDisable
 * undoes this when the object is switched off. alreadyDynamic_ and ownRigidbody_ carry the state
 * between them, and the home pose is the one the prop had in Awake.
 */
#include "game/foundation/world/PseudoDynamicObject.h"

#include "engine/anim/clips/SimpleClipPlayer.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

using engine::Rigidbody;
using engine::Vec3;

// A copy is a fresh static prop with the same tuning.
PseudoDynamicObject::PseudoDynamicObject(const PseudoDynamicObject& o)
    : Behaviour(o),
      BodyMass(o.BodyMass),
      StayImpulse(o.StayImpulse),
      MaxVelocity(o.MaxVelocity),
      isAnimated(o.isAnimated),
      IsDebug(o.IsDebug) {}

Rigidbody* PseudoDynamicObject::ownRigidbody() const { return ownRigidbody_.get(); }

void PseudoDynamicObject::Awake() {
    initialPosition_ = transform().position();
    initialRotation_ = transform().rotation();
    // A body needs a convex shape.
    if (auto* mesh = gameObject().GetComponent<engine::MeshCollider>()) mesh->SetConvex(true);
}

void PseudoDynamicObject::OnCollisionEnter(const engine::Collision& collision) {
    if (alreadyDynamic_) return;
    Rigidbody* other = collision.rigidbody.get();
    // Contact with something that has no rigidbody cannot release the prop.
    if (!other) return;
    const float impulse = collision.impulse.magnitude();
    if (IsDebug) engine::Log::Info("PDO collision impule = {0}", impulse);
    if (impulse < StayImpulse) return;
    // The hitter carries on as if nothing stood in its way.
    other->SetVelocity(collision.relativeVelocity);
    // Zero force and torque: the release only adds the body, with no extra push.
    ReplaceOnDynamic(Vec3{}, Vec3{});
}

void PseudoDynamicObject::SetAnimationPlaying(bool playing) {
    if (!isAnimated) return;
    engine::SimpleClipPlayer* player = gameObject().GetComponent<engine::SimpleClipPlayer>();
    if (!player) return;
    if (playing) {
        player->Play();
    } else {
        player->Stop();
    }
}

// The body is set up on the first call only, but the force and torque are applied on every call,
// so a second blast pushes a released prop again.
void PseudoDynamicObject::ReplaceOnDynamic(Vec3 force, Vec3 torque) {
    SetAnimationPlaying(false);
    if (!alreadyDynamic_) {
        alreadyDynamic_ = true;
        Rigidbody* body = gameObject().GetComponent<Rigidbody>();
        if (!body && gameObject().activeInHierarchy()) body = gameObject().AddComponent<Rigidbody>();
        if (!body) return;  // counts as released all the same
        body->SetMass(float(BodyMass));
        ownRigidbody_ = body;
        StartRoutine(ClampSpeed());
    }
    Rigidbody* body = ownRigidbody_.get();
    if (!body) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    body->AddTorque(torque, engine::ForceMode::Impulse);
}

// Waits for the end of the frame before each check and scales the velocity without changing its
// direction: with a cap of 75, (0, 0, 100) becomes (0, 0, 75). It ends early if the body is gone.
engine::Routine PseudoDynamicObject::ClampSpeed() {
    const double until = engine::Time::time() + RigidbodyClampSpeedPeriod;
    while (engine::Time::time() < until) {
        co_await engine::EndOfFrame();
        Rigidbody* body = ownRigidbody_.get();
        if (!body) co_return;
        const Vec3 v = body->velocity();
        if (v.magnitude() > MaxVelocity) body->SetVelocity(v.normalized() * MaxVelocity);
    }
}

void PseudoDynamicObject::OnDisable() {
    if (gameObject().activeInHierarchy()) return;  // only when the object itself goes
    Rigidbody* body = ownRigidbody_.get();
    if (!body) return;
    // Removed at once rather than later, so that no body is left on the object when the home pose
    // is set.
    engine::Object::DestroyImmediate(body);
    ownRigidbody_.reset();
    // Lets the prop be released again after it is switched back on.
    alreadyDynamic_ = false;
    transform().SetPositionAndRotation(initialPosition_, initialRotation_);
    SetAnimationPlaying(true);
    // Ends a ClampSpeed still running, so it cannot carry on into the next release.
    StopAllRoutines();
}

}  // namespace Game::GlobalComponent
