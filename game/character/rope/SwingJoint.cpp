/*
 * Ties a body to a fixed world point with a spring joint and sets how near and how far it may be
 * from that point. Attach passes its distance on to SetLength, so the cable made at the start and
 * one changed in mid-swing follow the same two factors. The keyboard thrusts push the body alone
 * and leave the joint as it is.
 */
#include "game/character/rope/SwingJoint.h"

#include "engine/input/Input.h"

namespace Game::Character::swingjoint {

namespace {
constexpr float kMaxFactor = 0.8f;
constexpr float kMinFactor = 0.25f;
}  // namespace

engine::SpringJoint* Attach(engine::GameObject& body, engine::Vec3 anchor, float distance, float damper,
                            float massScale) {
    auto* joint = body.AddComponent<engine::SpringJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor(anchor);
    joint->SetSpring(0.f);
    joint->SetDamper(damper);
    joint->SetMassScale(massScale);
    SetLength(*joint, distance);
    return joint;
}

void SetLength(engine::SpringJoint& joint, float length) {
    // A length of 10 m gives limits of 8 m and 2.5 m, so a body measured at that length is already
    // 2 m past the maximum.
    joint.SetMaxDistance(kMaxFactor * length);
    joint.SetMinDistance(kMinFactor * length);
}

void KeyboardThrusts([[maybe_unused]] engine::Rigidbody& body, [[maybe_unused]] const engine::Transform& orientation,
                     [[maybe_unused]] float horizontal, [[maybe_unused]] float forward, [[maybe_unused]] float dt) {
#if HEROCITY_DEVELOPMENT_BUILD
    using engine::Input;
    using engine::KeyCode;
    // The keys are tested separately, so D and A held together cancel out.
    if (Input::GetKey(KeyCode::D)) body.AddForce(orientation.right() * horizontal * dt);
    if (Input::GetKey(KeyCode::A)) body.AddForce(-orientation.right() * horizontal * dt);
    if (Input::GetKey(KeyCode::W)) body.AddForce(orientation.forward() * forward * dt);
#endif
}

}  // namespace Game::Character::swingjoint
