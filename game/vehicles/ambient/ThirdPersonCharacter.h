// The second layer's walker mover: turns the walker towards a movement,
// feeds the animator ("Forward", "Turn", "OnGround", "Jump", "JumpLeg") and
// moves the rigid body by the animation's root motion (the animator's
// deltaPosition over the frame), keeping its vertical speed.
//
// Rules:
// - Move with `stop` only zeroes "Forward" and "Turn".
// - The ground check is a ray from kGroundRayLift above the position straight
//   down to m_GroundCheckDistance below the feet, on groundMask (a ray only
//   m_GroundCheckDistance long from the lift would just reach the feet and
//   miss a body resting a hair above the ground); no hit means airborne
//   (root motion off, the up vector as ground normal).
// - The footstep cycle only advances its counters (no sound is played).
#pragma once

#include <cstdint>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class ThirdPersonCharacter : public engine::Behaviour {
public:
    static constexpr float kGroundRayLift = 0.1f;  // m
    static constexpr float kDampTime = 0.1f;       // s on "Forward" and "Turn"

    float m_MovingTurnSpeed = 360.f;     // degrees/s
    float m_StationaryTurnSpeed = 180.f;  // degrees/s
    float m_JumpPower = 12.f;
    float m_GravityMultiplier = 2.f;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1.f;
    float m_AnimSpeedMultiplier = 1.f;
    float m_GroundCheckDistance = 0.1f;  // m
    uint32_t groundMask = engine::kDefaultRaycastLayers;

    bool m_IsGrounded = false;
    float m_TurnAmount = 0.f;
    float m_ForwardAmount = 0.f;
    engine::Vec3 m_GroundNormal{0.f, 1.f, 0.f};
    float m_OrigGroundCheckDistance = 0.1f;
    float m_StepCycle = 0.f, m_NextStep = 0.f, m_StepInterval = 5.f;
    bool rootMotion = false;  // the animator's root motion moves the body

    void Move(engine::Vec3 move, bool crouch, bool jump, bool stop);

protected:
    void Start() override;
    void OnAnimatorMove() override;

private:
    void CheckGroundStatus();
    void UpdateAnimator(engine::Vec3 move, float dt);
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    float m_CapsuleHeight = 0.f;
    engine::Vec3 m_CapsuleCenter;
};
