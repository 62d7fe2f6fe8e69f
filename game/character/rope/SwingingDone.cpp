/*
 * Hangs a body from a point in the air while a mouse button is held, and draws the line to it. A
 * press makes the joint through swingjoint::Attach, the frames that follow thrust the body and
 * reset the cable length, and the release destroys the joint. The joint reference is the shared
 * state: with it empty, neither the steering in Update nor the drawing in LateUpdate runs.
 */
#include "game/character/rope/SwingingDone.h"

#include "engine/core/objects/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/character/rope/Swing.h"
#include "game/character/rope/SwingJoint.h"

namespace Game::Character {

#if HEROCITY_DEVELOPMENT_BUILD

namespace {
constexpr float kEndSpeed = 8.f;  // per second
}

void SwingingDone::StartSwing() {
    engine::Rigidbody* body = rb.get();
    engine::Transform* predicted = dummyPredictionPoint.get();
    engine::Transform* self = player.get() ? player.get() : &transform();
    if (!body || !predicted) return;
    swingPoint = predicted->position() + engine::Vec3::up() * kAnchorHeight;
    const float distance = engine::Vec3::Distance(self->position(), swingPoint);
    joint = engine::Ref<engine::SpringJoint>(swingjoint::Attach(body->gameObject(), swingPoint, distance,
                                                                Swing::kJointDamper, Swing::kJointMassScale));
    if (auto* line = lr.get()) line->SetPositionCount(2);
    // The drawn end starts at the tip, so the line shoots out towards the anchor over the next
    // frames.
    currentGrapplePosition = gunTip.get() ? gunTip->position() : self->position();
}

void SwingingDone::StopSwing() {
    if (auto* line = lr.get()) line->SetPositionCount(0);
    if (auto* j = joint.get()) engine::Object::Destroy(j);
    // Emptied at once, because Update goes on after this call and must find no joint in the same
    // frame.
    joint = {};
}

void SwingingDone::Update() {
    if (engine::Input::GetMouseButtonDown(swingKey)) StartSwing();
    if (engine::Input::GetMouseButtonUp(swingKey)) StopSwing();
    engine::SpringJoint* j = joint.get();
    engine::Rigidbody* body = rb.get();
    if (!j || !body) return;
    const float dt = engine::Time::deltaTime();
    if (engine::Transform* o = orientation.get())
        swingjoint::KeyboardThrusts(*body, *o, horizontalThrustForce, forwardThrustForce, dt);
    const engine::Vec3 position = player.get() ? player->position() : transform().position();
    const engine::Vec3 toPoint = swingPoint - position;
    // Space pulls at any distance. At 30 m the pull runs without it, and the limits become 24 m
    // and 7.5 m; measuring again each frame shortens the cable as the body closes in.
    if (engine::Input::GetKey(engine::KeyCode::Space) || toPoint.magnitude() > kPullBeyond) {
        body->AddForce(toPoint.normalized() * forwardThrustForce * dt);
        swingjoint::SetLength(*j, engine::Vec3::Distance(position, swingPoint));
    }
    // Runs after the pull, so its length wins when both apply. The maximum is 0.8 of the sum, so
    // the cable gives slack only if extendCableSpeed exceeds a quarter of the distance: at 20 m,
    // adding 10 gives a maximum of 24 m, adding 5 just 20 m.
    if (engine::Input::GetKey(engine::KeyCode::S))
        swingjoint::SetLength(*j, engine::Vec3::Distance(position, swingPoint) + extendCableSpeed);
}

void SwingingDone::LateUpdate() {
    engine::LineRenderer* line = lr.get();
    engine::Transform* tip = gunTip.get();
    if (!joint.get() || !line || !tip) return;
    const float step = engine::Time::deltaTime() * kEndSpeed;
    // Covers a share of the remaining gap, about 0.13 at 60 frames per second, so the end slows as
    // it nears the anchor.
    currentGrapplePosition = engine::Vec3::Lerp(currentGrapplePosition, swingPoint, step);
    line->SetPositions({tip->position(), currentGrapplePosition});
}

#else

void SwingingDone::StartSwing() {}
void SwingingDone::StopSwing() {}
void SwingingDone::Update() {}
void SwingingDone::LateUpdate() {}

#endif

}  // namespace Game::Character
