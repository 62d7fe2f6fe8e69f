/*
 * Hangs the hero's body from a spring joint on a point overhead, pulls it along while it swings
 * and pushes it forward on release. StartSwing and StopSwing attach and remove the joint, and the
 * joint's presence decides what the other methods do: Update steers with it or gives the release
 * push without it, and DrawRope draws or clears the rope. The body's mass is swapped for the swing
 * and must be put back at the end.
 */
#include "game/character/rope/Swing.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/character/rope/GrapplingRope_Qent.h"
#include "game/character/rope/SwingJoint.h"

namespace Game::Character {

void Swing::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // StartSwing and StopSwing pass this same string to Invoke and CancelInvoke, so a rename has
    // to cover them all.
    t.Add("SwingNow", &Swing::SwingNow);
    t.Add("StartSwing", &Swing::StartSwing);
    t.Add("StopSwing", &Swing::StopSwing);
}

void Swing::Awake() {
    if (!player.get()) player = engine::Ref<engine::Transform>(&transform());
    // Runs after the player fallback, so an unset orientation ends up as the hero's own transform
    // when the player is unset as well.
    if (!playerOrientation.get()) playerOrientation = player;
    if (!playerRigidbody.get()) playerRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (auto* body = playerRigidbody.get()) savedMass_ = body->mass();
}

engine::Rigidbody* Swing::Body() const { return playerRigidbody.get(); }

engine::Vec3 Swing::PlayerPosition() const {
    if (auto* p = player.get()) return p->position();
    return transform().position();
}

void Swing::StartSwing() {
    engine::Rigidbody* body = Body();
    if (!body) {
        engine::Log::Warning("Swing on '{}' has no body to swing", gameObject().name);
        return;
    }
    doneSwing = false;
    // While a joint exists the body already has the swing mass; saving it again would lose the
    // hero's real mass.
    if (auto* old = joint.get()) {
        // A second start while swinging: one joint, and the mass saved at the first.
        engine::Object::Destroy(old);
    } else {
        savedMass_ = body->mass();
    }
    body->SetMass(kSwingMass);
    body->SetAngularDrag(kSwingAngularDrag);
    canSwing = false;
    const engine::Vec3 base = swingOffsetPoint.get() ? swingOffsetPoint->position() : PlayerPosition();
    swingPoint = base + engine::Vec3::up() * kAnchorHeight;
    // Measured from the player, not from the offset point, so the cable starts at the length the
    // hero is really hanging at.
    distanceFromPoint = engine::Vec3::Distance(PlayerPosition(), swingPoint);
    joint = engine::Ref<engine::SpringJoint>(
        swingjoint::Attach(body->gameObject(), swingPoint, distanceFromPoint, kJointDamper, kJointMassScale));
    // A restart drops the pending call, so the full swingDelay runs again before pulling is
    // allowed.
    CancelInvoke("SwingNow");
    Invoke("SwingNow", swingDelay);
}

void Swing::StopSwing() {
    doneSwing = true;
    CancelInvoke("SwingNow");
    canSwing = false;
    forceTime = engine::Time::time();
    engine::SpringJoint* running = joint.get();
    // The release push and the mass are touched only if a joint was running; a stop without one
    // still ends the delay and sets the release drag.
    if (running) released_ = true;
    if (engine::Rigidbody* body = Body()) {
        if (running) body->SetMass(savedMass_);
        body->SetAngularDrag(kReleaseAngularDrag);
    }
    if (running) engine::Object::Destroy(running);
    // Clearing the reference makes the swing count as over at once, without relying on when the
    // destroyed joint goes away.
    joint = {};
}

void Swing::SwingNow() { canSwing = true; }

void Swing::SetCable(float length) {
    if (auto* j = joint.get()) swingjoint::SetLength(*j, length);
}

void Swing::Update() {
    const float dt = engine::Time::deltaTime();
    if (joint.get()) {
        SteerSwing(dt);
        return;
    }
    // The push is one impulse per Update until kReleasePushTime has passed. The released_ test
    // keeps the clock alone from pushing a hero that has not swung yet.
    if (released_ && engine::Time::time() - forceTime <= kReleasePushTime) {
        if (engine::Rigidbody* body = Body())
            body->AddForce(transform().forward() * kReleasePush, engine::ForceMode::Impulse);
    }
}

void Swing::SteerSwing(float dt) {
    engine::Rigidbody* body = Body();
    if (!body) return;
    // Outside development builds both keys stay false, so distance alone triggers the pull and the
    // cable is not extended.
    bool pullKey = false;
    bool extendKey = false;
#if HEROCITY_DEVELOPMENT_BUILD
    if (engine::Transform* orientation = playerOrientation.get()) {
        swingjoint::KeyboardThrusts(*body, *orientation, horizontalThrustForce, forwardThrustForce, dt);
    }
    pullKey = engine::Input::GetKey(engine::KeyCode::Space);
    extendKey = engine::Input::GetKey(engine::KeyCode::S);
#endif
    const engine::Vec3 position = PlayerPosition();
    directionToPoint = swingPoint - position;
    // Neither the key nor the distance pulls before SwingNow has set canSwing. With swingPush at
    // 5, a hero 7 m from the point is pulled toward it and the cable is set to 7.
    if ((pullKey || directionToPoint.magnitude() > swingPush) && canSwing) {
        body->AddForce(directionToPoint.normalized() * forwardThrustForce * dt);
        distanceFromPoint = engine::Vec3::Distance(position, swingPoint);
        SetCable(distanceFromPoint);
    }
    // Comes after the pull so that its longer cable wins when both apply: at 7 m with
    // extendCableSpeed 2 the length ends at 9.
    if (extendKey) {
        extendedDistanceFromPoint = engine::Vec3::Distance(position, swingPoint) + extendCableSpeed;
        SetCable(extendedDistanceFromPoint);
    }
}

// Drawn after Update, so the rope uses the joint as this frame's steering left it.
void Swing::LateUpdate() { DrawRope(); }

void Swing::DrawRope() {
    engine::LineRenderer* line = lineRenderer.get();
    engine::Transform* hand = grabPoint.get();
    WavySpringState spring{springVelocity, springValue, springTarget};
    if (!joint.get() || !hand || !line) {
        // The drawn end is held at the hand, or at the player without one, so the next swing's
        // rope runs out from there.
        ClearWavyRope(line, spring, hand ? hand->position() : PlayerPosition(), currentGrabPosition);
        return;
    }
    springStrength = strength;
    springDamper = damper;
    const WavyRopeStyle style{quality, damper, strength, velocity, waveCount, waveHeight};
    DrawWavyRope(*line, style, affectCurve, spring, hand->position(), swingPoint, currentGrabPosition,
                 engine::Time::deltaTime());
}

}  // namespace Game::Character
