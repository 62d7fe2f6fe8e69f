// A development swing for trying the rope's feel by hand: holding the swing
// key (the left mouse button) hangs the body 25 m under a point above the
// prediction point, with the same joint as the hero's Swing and a straight
// line from the gun tip; releasing it lets go. Its behaviour exists in
// development builds only: release builds compile it out and the component
// does nothing.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"

namespace Game::Character {

class SwingingDone : public engine::Behaviour {
public:
    static constexpr float kAnchorHeight = 25.f;  // m above the prediction point
    static constexpr float kPullBeyond = 25.f;    // m from the anchor

    engine::Ref<engine::LineRenderer> lr;
    engine::Ref<engine::Transform> gunTip;
    engine::Ref<engine::Transform> player;
    engine::Vec3 swingPoint;
    engine::Ref<engine::SpringJoint> joint;
    engine::Ref<engine::Transform> orientation;
    engine::Ref<engine::Rigidbody> rb;
    float horizontalThrustForce = 0.f;
    float forwardThrustForce = 0.f;
    float extendCableSpeed = 0.f;
    engine::Ref<engine::Transform> dummyPredictionPoint;
    int swingKey = 0;  // mouse button
    engine::Vec3 currentGrapplePosition;

    void StartSwing();
    void StopSwing();

protected:
    void Update() override;
    void LateUpdate() override;
};

}  // namespace Game::Character
