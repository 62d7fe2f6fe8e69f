/*
 * Turns a walker towards a wanted world direction and lets its animation carry the rigid body.
 * Move splits the direction into a turn and a forward amount, rotates the transform and feeds the
 * animator; OnAnimatorMove then converts the animation's displacement into body velocity. Both
 * depend on m_IsGrounded, which the ray in CheckGroundStatus refreshes during Move. Start has to
 * fetch the components first, because Move returns at once without an animator.
 */
#include "game/vehicles/ambient/ThirdPersonCharacter.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"

void ThirdPersonCharacter::Start() {
    engine::GameObject& go = gameObject();
    m_AudioSource = engine::Ref<engine::AudioSource>(go.GetComponent<engine::AudioSource>());
    m_Animator = engine::Ref<engine::Animator>(go.GetComponent<engine::Animator>());
    m_Rigidbody = engine::Ref<engine::Rigidbody>(go.GetComponent<engine::Rigidbody>());
    m_Capsule = engine::Ref<engine::CapsuleCollider>(go.GetComponent<engine::CapsuleCollider>());
    if (engine::CapsuleCollider* c = m_Capsule.get()) {
        m_CapsuleHeight = c->height();
        m_CapsuleCenter = c->center();
    }
    if (engine::Rigidbody* body = m_Rigidbody.get())
        body->SetConstraints(static_cast<engine::RigidbodyConstraints>(
            static_cast<int>(engine::RigidbodyConstraints::FreezeRotationX) |
            static_cast<int>(engine::RigidbodyConstraints::FreezeRotationY) |
            static_cast<int>(engine::RigidbodyConstraints::FreezeRotationZ)));
    // Move changes m_GroundCheckDistance during a jump, so the configured reach is kept here and
    // restored once the body falls.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::Move(engine::Vec3 move, bool crouch, bool jump, bool stop) {
    engine::Animator* anim = m_Animator.get();
    if (!anim) return;
    // Stopping returns before the ground check, so m_IsGrounded and the ground normal keep the
    // values of the last full call.
    if (stop) {
        anim->SetFloat("Forward", 0.f);
        anim->SetFloat("Turn", 0.f);
        return;
    }
    const float dt = engine::Time::deltaTime();
    // Only longer vectors are cut to length 1; a length of 0.5 stays and gives a slower walk.
    if (move.magnitude() > 1.f) move = move.normalized();
    move = transform().InverseTransformDirection(move);
    // Must run before the projection, which uses the ground normal it sets.
    CheckGroundStatus();
    move = engine::Vec3::ProjectOnPlane(move, m_GroundNormal);
    // The angle from straight ahead, in radians: 0 for (0, 0, 1) and about 1.57 for (1, 0, 0).
    // That sideways case has no forward part, so it turns at 180 * 1.57, about 283 degrees/s.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    // Extra turn on top of the animation's own.
    const float turnSpeed =
        engine::Mathf::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, engine::Mathf::Clamp01(m_ForwardAmount));
    transform().Rotate({0.f, m_TurnAmount * turnSpeed * dt, 0.f});
    engine::Rigidbody* body = m_Rigidbody.get();
    if (m_IsGrounded) {
        if (jump && !crouch && anim->GetCurrentAnimatorStateInfo(0).IsName("Grounded") && body) {
            engine::Vec3 v = body->velocity();
            body->SetVelocity({v.x, m_JumpPower, v.z});
            // Cleared in the same call, so OnAnimatorMove does not overwrite the jump's velocity.
            m_IsGrounded = false;
            rootMotion = false;
            m_GroundCheckDistance = 0.1f;
        }
    } else if (body) {
        body->AddForce(engine::Physics::gravity() * (m_GravityMultiplier - 1.f), engine::ForceMode::Acceleration);
        // While the body rises, the short reach keeps the ray from finding the ground it has just
        // left.
        m_GroundCheckDistance = body->velocity().y < 0.f ? m_OrigGroundCheckDistance : 0.01f;
    }
    UpdateAnimator(move, dt);
}

void ThirdPersonCharacter::UpdateAnimator(engine::Vec3 move, float dt) {
    engine::Animator* anim = m_Animator.get();
    anim->SetFloat("Forward", m_ForwardAmount, kDampTime, dt);
    anim->SetFloat("Turn", m_TurnAmount, kDampTime, dt);
    anim->SetBool("OnGround", m_IsGrounded);
    engine::Rigidbody* body = m_Rigidbody.get();
    if (!m_IsGrounded) {
        if (body) anim->SetFloat("Jump", body->velocity().y);
    } else {
        // The fraction of the current loop picks the leading leg: 3.4 + 0.2 wraps to 0.6, which
        // gives the negative sign.
        const float cycle =
            engine::Mathf::Repeat(anim->GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset, 1.f);
        anim->SetFloat("JumpLeg", (cycle < 0.5f ? 1.f : -1.f) * m_ForwardAmount);
    }
    const bool moving = body && body->velocity().sqrMagnitude() > 0.f;
    if (moving) {
        m_StepCycle += move.magnitude() * engine::Time::fixedDeltaTime();
        if (m_StepCycle > m_NextStep) m_NextStep = m_StepCycle + m_StepInterval;
    }
    anim->speed = m_IsGrounded && move.magnitude() > 0.f ? m_AnimSpeedMultiplier : 1.f;
}

void ThirdPersonCharacter::CheckGroundStatus() {
    engine::RaycastHit hit;
    const engine::Vec3 from = transform().position() + engine::Vec3::up() * kGroundRayLift;
    if (engine::Physics::Raycast(from, engine::Vec3::down(), hit, m_GroundCheckDistance + kGroundRayLift, groundMask,
                                 engine::QueryTriggers::Ignore)) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        rootMotion = true;
    } else {
        m_IsGrounded = false;
        m_GroundNormal = engine::Vec3::up();
        rootMotion = false;
    }
}

void ThirdPersonCharacter::OnAnimatorMove() {
    engine::Animator* anim = m_Animator.get();
    engine::Rigidbody* body = m_Rigidbody.get();
    const float dt = engine::Time::deltaTime();
    // A zero dt would divide by zero below, and an airborne body must keep its own velocity.
    if (!anim || !body || !m_IsGrounded || !(dt > 0.f)) return;
    engine::Vec3 v = anim->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = body->velocity().y;
    body->SetVelocity(v);
}
