// The rope joint both swings use (the hero's Swing and the development
// SwingingDone): a spring joint at 0 spring, so its distances are hard
// limits, to a fixed world point, with the cable at 0.8 and 0.25 of a length.
#pragma once

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Character::swingjoint {

// A joint from `body`'s object to the world point `anchor`, its cable set
// for `distance`.
engine::SpringJoint* Attach(engine::GameObject& body, engine::Vec3 anchor, float distance, float damper,
                            float massScale);
// maxDistance = 0.8 x length, minDistance = 0.25 x length.
void SetLength(engine::SpringJoint& joint, float length);
// D / A: +- horizontal thrust along the orientation's right; W: forward
// thrust along its forward (development builds only; empty otherwise).
void KeyboardThrusts(engine::Rigidbody& body, const engine::Transform& orientation, float horizontal, float forward,
                     float dt);

}  // namespace Game::Character::swingjoint
