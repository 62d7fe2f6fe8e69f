// The swing's physics on the hero: a spring joint to a point 50 m above the
// swing offset point, a pull that shortens the cable once `SwingNow` has run,
// the forward push after a release, and the wavy swing rope drawn from the
// hand after the frame's updates. The body controller's rope stage starts
// and stops it.
//
// Rules:
// - While swinging the hero weighs 1 kg (the stage's impulses are tuned for
//   it). StopSwing gives back the mass the body had when the swing started,
//   not a fixed 75 kg, so a heavier or lighter hero keeps its own weight.
// - The forward push (an impulse of 10 along this object's forward, every
//   frame) runs during the first second after the release of a swing that
//   had its joint; a StopSwing with no swing running (a cancelled take-off,
//   a resurrection) pushes nothing, nor does the start of play.
// - The keyboard thrusts (D, A, W, S, Space) exist in development builds
//   only: release builds compile them out.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"

namespace engine {
class ReceiverTable;
}

namespace Game::Character {

class Swing : public engine::Behaviour {
public:
    static constexpr float kAnchorHeight = 50.f;      // m above the swing offset point
    static constexpr float kMaxDistanceFactor = 0.8f;  // of the distance to the anchor
    static constexpr float kMinDistanceFactor = 0.25f;
    static constexpr float kJointDamper = 14.f;
    static constexpr float kJointMassScale = 4.5f;
    static constexpr float kSwingMass = 1.f;          // kg while swinging
    static constexpr float kSwingAngularDrag = 0.05f;
    static constexpr float kReleaseAngularDrag = 999.f;
    static constexpr float kDefaultHeroMass = 75.f;   // kg
    static constexpr float kReleasePush = 10.f;       // N s per frame
    static constexpr float kReleasePushTime = 1.f;    // s after a release

    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> playerOrientation;
    engine::Ref<engine::Rigidbody> playerRigidbody;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Transform> grabPoint;
    engine::Ref<engine::Transform> swingOffsetPoint;

    float swingDelay = 0.f;  // s after the start before the pull works
    float swingPush = 0.f;   // m from the anchor beyond which the hero is pulled in
    bool canSwing = false;
    engine::Vec3 swingPoint;
    engine::Ref<engine::SpringJoint> joint;

    engine::Vec3 currentGrabPosition;
    float horizontalThrustForce = 0.f;
    float forwardThrustForce = 0.f;
    float extendCableSpeed = 0.f;

    int quality = 200;
    float damper = 14.f;
    float strength = 800.f;
    float velocity = 15.f;
    float waveCount = 3.f;
    float waveHeight = 1.f;
    engine::AnimationCurve affectCurve;

    float distanceFromPoint = 0.f;
    float extendedDistanceFromPoint = 0.f;
    float delta = 0.f;
    engine::Vec3 directionToPoint;
    engine::Vec3 up;
    engine::Vec3 offset;
    float forceTime = 0.f;  // time of the last release
    bool doneSwing = false;
    float springStrength = 0.f, springDamper = 0.f, springTarget = 0.f, springVelocity = 0.f, springValue = 0.f;

    void StartSwing();
    void StopSwing();
    // Lets the pull work (called by name `swingDelay` s after StartSwing).
    void SwingNow();
    // One frame of the wavy swing rope (after the frame's updates).
    void DrawRope();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Rigidbody* Body() const;
    engine::Vec3 PlayerPosition() const;
    void SteerSwing(float dt);
    void SetCable(float length);

    float savedMass_ = kDefaultHeroMass;
    bool released_ = false;  // a swing with a joint was released (the push may run)
};

}  // namespace Game::Character
