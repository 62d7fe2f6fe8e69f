/*
 * Moves a character's body from player or AI input, one step at a time. Move copies the input and
 * the body's velocity into members, lets each stage in turn change them, and WriteVelocity puts
 * the result back on the body. Two shared values steer the stages: animState, the current mode,
 * and AnimOnGround, which GroundCheck refreshes and the later stages read. Between those steps
 * OnAnimatorMove turns the clip's root motion into velocity, and FixedUpdate settles gravity and
 * the throw abilities. The components have to be found by one of the initialization methods first,
 * as Move does nothing without an animator and a body.
 */
#include "game/character/movement/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/sensors/ClimbingSensors.h"
#include "game/character/player/Player.h"
#include "game/character/rope/Swing.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/targets/TargetManager.h"

namespace Game::Character::CharacterController {

using engine::Mathf::Epsilon;
using engine::Physics;
using engine::Quat;
using engine::Time;
using engine::Vec3;

namespace {

constexpr const char* kPowerSkill = "PowerSkill";
constexpr const char* kStopPower = "StopPower";
constexpr const char* kGroundedState = "Grounded";
constexpr const char* kSprintEffectOff = "SprintEffectFalseDelay";
constexpr float kRisingFactor = 0.5f;          // of jumpPower: rising faster keeps the grounded flag
constexpr float kStickHeightTolerance = 0.2f;  // m between the feet and the ground before sticking hard
constexpr float kMinStickSpeed = 0.1f;         // m/s
constexpr float kHeightEpsilon = 0.01f;        // m of capsule height left to change
constexpr float kHeightSpeed = 4.f;            // m/s of capsule height change
constexpr float kCenterSpeed = 2.f;            // m/s of capsule centre change
constexpr float kHeadroomStartDrop = 0.2f;     // m below the capsule's top corner
constexpr float kFlyTurnImpulse = 16.f;
constexpr float kAirTurnFactor = 0.5f;
constexpr float kAutoTurnScale = 0.001f;
constexpr float kGlideProbeLift = 0.1f;  // m above the feet
constexpr float kAirForwardNudge = 0.1f;  // m/s added forward each airborne step
constexpr auto kUprightConstraints = static_cast<engine::RigidbodyConstraints>(80);  // local x and z frozen

const int kPowerSkillHash = engine::StringToHash(kPowerSkill);

// Input without an attack state counts as not aiming.
bool IsAiming(const AnimationController::Input& in) { return in.AttackState && in.AttackState->Aim; }

// A field left out of this comparison could change without reaching the collider, because
// SetMaterial skips the write when this returns true.
bool SameMaterial(const engine::PhysicMaterial& a, const engine::PhysicMaterial& b) {
    return a.name == b.name && a.dynamicFriction == b.dynamicFriction && a.staticFriction == b.staticFriction &&
           a.bounciness == b.bounciness && a.frictionCombine == b.frictionCombine && a.bounceCombine == b.bounceCombine;
}

// Physics settings are only written when they change: a write makes the
// world rebuild the body's contacts or mass.
void SetMaterial(engine::Collider& c, const engine::PhysicMaterial& m) {
    if (!SameMaterial(c.sharedMaterial(), m)) c.SetSharedMaterial(m);
}

}  // namespace

void AnimationController::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // Delayed calls are found by these names, so the string given to Invoke must match its entry
    // here; the sprint effect shares one constant for that.
    t.Add(kSprintEffectOff, &AnimationController::SprintEffectFalseDelay);
    t.Add("DelayTweak", &AnimationController::DelayTweak);
    t.Add("FrypanPower", &AnimationController::FrypanPower);
    t.Add("GetDirtection", &AnimationController::GetDirtection);
    t.Add("Smash", &AnimationController::Smash);
    t.Add("ResetDodgeNow", &AnimationController::ResetDodgeNow);
    t.Add("ResetJumpNow", &AnimationController::ResetJumpNow);
    // Vault and climb: the vault clips' events and the delayed calls.
    t.Add("ClimbStart", &AnimationController::ClimbStart);
    t.Add("ClimbEnd", &AnimationController::ClimbEnd);
    t.Add("VaultTimeOut", &AnimationController::VaultTimeOut);
    t.Add("TweeningFalseDelay", &AnimationController::TweeningFalseDelay);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void AnimationController::Initialization() {
    // Its search may pick an animator from a child; SetUpAnimator then replaces that with the one
    // on this very object. InicializeWithoutDestroyChildAnimator stops after the first part and
    // keeps the child's.
    ComponentInitialize();
    SetUpAnimator();
    if (PlayerCamera* cam = PlayerCamera::Instance()) cameraTransform = engine::Ref<engine::Transform>(&cam->transform());
    SimpleObjectsLH = engine::LayerMask::NameToLayer("SimpleStaticObject");
    ComplexObjectsLH = engine::LayerMask::NameToLayer("ComplexStaticObject");
    SmallDynamicLH = engine::LayerMask::NameToLayer("SmallDynamic");
    swing = engine::Ref<Game::Character::Swing>(GetComponent<Game::Character::Swing>());
}

void AnimationController::ComponentInitialize() {
    rbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (auto* body = rbody.get()) defaultDrag = body->drag();
    coll = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    player = engine::Ref<Game::Character::Player>(GetComponentInParent<Game::Character::Player>());
    if (!SurfaceSensor)
        SurfaceSensor = engine::Ref<Game::Character::SurfaceSensor>(GetComponentInChildren<Game::Character::SurfaceSensor>());
    // Having a Player on this object or a parent decides it. Camera switches, gliding, wall
    // climbing and ropes all depend on this flag.
    isPlayer = static_cast<bool>(player);
    if (!MainAnimator) MainAnimator = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>());
    // Any other collider shape gives null, and ScaleCapsule then leaves the collider alone.
    capsule = engine::Ref<engine::CapsuleCollider>(dynamic_cast<engine::CapsuleCollider*>(coll.get()));
    if (auto* c = capsule.get()) {
        originalHeight = c->height();
        // With `half` at 0.5, a height of 1.8 puts the centre at 0.9, so the capsule's foot sits
        // at the object's origin.
        c->SetCenter(Vec3::up() * (c->height() * half));
    }
    rayHitComparer = RayHitComparer{};
    GenerateAnimatorHashes();
    climbingSensors =
        engine::Ref<Game::Character::ClimbingSensors>(GetComponentInChildren<Game::Character::ClimbingSensors>());
}

void AnimationController::InicializeWithoutDestroyChildAnimator() { ComponentInitialize(); }

void AnimationController::SetUpAnimator() {
    MainAnimator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    UpdatePlayerStats();
}

void AnimationController::SetAnimator(engine::Animator* animator) {
    MainAnimator = engine::Ref<engine::Animator>(animator);
}

// ---------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------

void AnimationController::Move(const Input& move) {
    if (!MainAnimator || !rbody) return;
    // A copy, because later stages rewrite fields of it, such as the scaled move vectors.
    input = move;
    if (isPlayer) ManageSuperFlying();
    UpdateAnimState();
    if (!IsSuperFlying) CheckForObstacles();
    lookPos = input.lookPos;
    // From here the stages work on this copy. A stage that set the body's velocity directly would
    // have it overwritten by WriteVelocity, whereas forces added to the body are kept.
    velocity = rbody->velocity();
    if (!PowerSkillPlaying()) ConvertMoveInput();

    TurnTowardsCameraForward();
    // Runs before GroundCheck, so a crouch is judged by the ground flag of the previous step.
    ScaleCapsule();
    ApplyExtraTurnRotation();
    // Must come before SetFriction and the branch below, which both rely on the fresh
    // AnimOnGround.
    GroundCheck();
    SetFriction();

    if (AnimOnGround || PlayerIsSwiming()) {
        engine::Animator* anim = MainAnimator.get();
        if (input.jump && anim->GetBool(InstantSnapHash)) anim->SetBool(InstantSnapHash, false);
        // ShouldStickToGround is false in water, which is what lets a swimmer reach the second
        // branch.
        if (ShouldStickToGround()) {
            if (!PlayerIsSuperFlying()) HandleGroundedVelocities();
        } else if (PlayerIsSwiming()) {
            JumpInWater();
        }
    } else if (!PlayerIsSuperFlying()) {
        HandleAirborneVelocities();
    }

    if (isPlayer) {
        if (EnableClimbWalls && !IsSuperFlying) WallClimbCheck();
        // A rope needs either the normal rope switch or the one for flight, and is held back
        // during a sprinting flight.
        if ((useRope || (IsSuperFlying && UseRopeWhileFlying)) && !(animState == AnimState::Fly && input.sprint))
            HandleRopeStage();
    }
    UpdateAnimator();
    WriteVelocity();
}

void AnimationController::UpdateAnimState() {
    // The state to fall back to follows the flight flag, so the cases below need not tell the two
    // apart.
    if (defAnimState == AnimState::Fly && !IsSuperFlying) defAnimState = AnimState::Move;
    else if (defAnimState == AnimState::Move && IsSuperFlying) defAnimState = AnimState::Fly;

    switch (animState) {
        case AnimState::Move:
        case AnimState::MoveAim:
        case AnimState::Crouch:
        case AnimState::Fly:
        case AnimState::FlyAim: {
            const bool flying = animState == AnimState::Fly || animState == AnimState::FlyAim;
            // The order is the priority: death beats crouching, crouching beats aiming, and the
            // default is what remains. A flying character ignores the crouch input.
            if (input.die) animState = AnimState::Death;
            else if (!flying && input.crouch) animState = AnimState::Crouch;
            else if (IsAiming(input)) animState = flying ? AnimState::FlyAim : AnimState::MoveAim;
            else animState = defAnimState;
            break;
        }
        case AnimState::Death:
            // The die input has no further effect here; only reset leads out of this case.
            if (input.reset) animState = defAnimState;
            break;
        case AnimState::Jump:
            // The usual ways out of a jump lie elsewhere: GroundCheck ends it on landing and
            // HandleAirborneVelocities ends it once the fall is fast enough.
            if (IsSuperFlying) animState = AnimState::Fly;
            break;
        // Input does not move the character out of these states here, not even the die input.
        case AnimState::Obstacle:
        case AnimState::WallClimb:
        case AnimState::GetInOutVehicle:
            break;
    }
}

void AnimationController::ConvertMoveInput() {
    if (!input.sprint) {
        // Applied before the amounts below are derived, so both the animation values and the air
        // steering see the slower move.
        input.camMove = input.camMove * moveToSprintMultiplier;
        input.inputMove = input.inputMove * moveToSprintMultiplier;
    }
    const Vec3 local = transform().InverseTransformDirection(input.camMove);
    // Aiming and unhurried flight keep the facing and strafe, so the raw stick axes are used and
    // there is no turn.
    if (IsAiming(input) || (IsSuperFlying && !input.sprint)) {
        turnAmount = 0.f;
        forwardAmount = input.inputMove.y;
        strafeAmount = input.inputMove.x;
        return;
    }
    forwardAmount = local.z;
    strafeAmount = local.x;
    const PlayerCamera* cam = PlayerCamera::Instance();
    const CameraTransition transition = cam ? cam->cameraTransition : CameraTransition::Ground;
    if (transition == CameraTransition::Fly) {
        if (swingState == SwingShootState::Default) {
            turnAmount = input.inputMove.x * kAirTurnFactor;
        } else {
            turnAmount = 0.f;
            // While a swing is under way the character is pushed sideways instead of turned. The
            // step time in the product keeps the push over a second about the same at any frame
            // rate.
            rbody->AddForce(transform().right() * (std::atan2(local.x, local.z) * Time::deltaTime() * kFlyTurnImpulse),
                            engine::ForceMode::Impulse);
        }
    } else if (transition == CameraTransition::Glide) {
        turnAmount = input.inputMove.x * kAirTurnFactor;
    } else {
        // The heading of the move relative to the facing, in radians: straight ahead is 0, right
        // is about 1.57, left about -1.57. No input gives atan2(0, 0), which is 0, so the
        // character does not turn.
        turnAmount = std::atan2(local.x, local.z);
        engine::Animator* anim = MainAnimator.get();
        // A real turn ends the instant snap, unless an instant move is still waiting to happen.
        if (anim->GetBool(InstantSnapHash) && !InstantMovePending() && turnAmount != 0.f)
            anim->SetBool(InstantSnapHash, false);
    }
}

void AnimationController::TurnTowardsCameraForward() {
    // Only a character that is nearly still in the forward direction is turned to the look point;
    // a moving one steers by its input.
    if (std::fabs(forwardAmount) >= 0.01f) return;
    const Vec3 local = transform().InverseTransformDirection(input.lookPos - transform().position());
    const float angle = std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg;
    // Added to the turn from ConvertMoveInput and used by ApplyExtraTurnRotation, so this belongs
    // between them. An angle of 100 degrees at a speed of 2 adds 100 * 2 * 0.001 = 0.2.
    if (std::fabs(angle) > advancedSettings.autoTurnThresholdAngle)
        turnAmount += angle * advancedSettings.autoTurnSpeed * kAutoTurnScale;
}

void AnimationController::ScaleCapsule() {
    engine::CapsuleCollider* c = capsule.get();
    if (!c) return;
    float factor = 1.f;
    if (animState == AnimState::Crouch && AnimOnGround) factor = advancedSettings.crouchHeightFactor;
    else if (animState == AnimState::Fly || animState == AnimState::FlyAim) factor = advancedSettings.FlyHeightFactor;
    // Measured from the height found at set-up, not the current one, so repeated crouching does
    // not shrink the capsule further.
    const float target = factor * originalHeight;
    const float dt = Time::deltaTime();
    // At a step of 0.02 s the height changes by at most 0.08 m. The centre moves at half that
    // speed, which keeps the capsule's foot about level during the change.
    if (std::fabs(c->height() - target) > kHeightEpsilon)
        c->SetHeight(engine::Mathf::MoveTowards(c->height(), target, kHeightSpeed * dt));
    const Vec3 centre = Vec3::up() * (target * half);
    // The squared distance 1e-10 stands for 0.00001 m; below it the collider is not written again.
    if ((c->center() - centre).sqrMagnitude() >= 1e-10f) c->SetCenter(Vec3::MoveTowards(c->center(), centre, kCenterSpeed * dt));
}

void AnimationController::ApplyExtraTurnRotation() {
    if (!CanRotate()) return;
    const PlayerCamera* cam = PlayerCamera::Instance();
    const bool groundCamera = !cam || cam->cameraTransition == CameraTransition::Ground;
    const float base = groundCamera && AnimOnGround ? advancedSettings.stationaryTurnSpeed
                                                    : advancedSettings.airboneTurnSpeed;
    // Blends from the base speed to the moving speed with forward motion. Base 180, moving 360 and
    // forward 0.5 give 270; a turn of 1 over 0.02 s is then 1 * 270 * 0.02 * 2 = 10.8 degrees.
    // Backward motion clamps to 0 and keeps the base.
    num = base + (advancedSettings.movingTurnSpeed - base) * engine::Mathf::Clamp01(forwardAmount);
    const float degrees = turnAmount * num * Time::deltaTime() * 2.f;
    if (degrees != 0.f) transform().Rotate(Vec3::up(), degrees, engine::Space::Self);
}

void AnimationController::GroundCheck() {
    engine::Animator* anim = MainAnimator.get();
    const bool powerSkill = PowerSkillPlaying();
    // A power skill that is playing while the ground flag is down is broken off, both in the
    // animator and in the player's combat script.
    if (powerSkill && !AnimOnGround) {
        anim->SetTrigger(kStopPower);
        if (auto* p = player.get())
            if (auto* combat = p->GetComponentInChildren<Game::Combat::CombatScript>(true)) combat->SkillEnd();
    }
    // A vault leaves before the ground flag, the air time and the fall sample are touched, so they
    // keep their values until it ends.
    if (animState == AnimState::Obstacle) return;
    const bool swimming = PlayerIsSwiming();
    // Water carries the character without gravity in the Move state, unless a rope holds it.
    if (swimming && !ropeIsActive) {
        SetGravity(false);
        animState = AnimState::Move;
    }
    const bool wasOnGround = AnimOnGround;
    // With a jumpPower of 10, rising at 5 or more skips the sensor. Right after TakeOff the sensor
    // may still report ground, and asking it then would end the jump at once.
    const bool risingFast = velocity.y >= jumpPower * kRisingFactor && !IsSuperFlying;
    if (!risingFast) {
        AnimOnGround = false;
        // Gravity is assumed on and is taken away again below when the character sticks to the
        // ground.
        if (!IsSuperFlying && !swimming) SetGravity(true);
        AnimOnGround = SurfaceSensor && SurfaceSensor->AboveGround();
        if (AnimOnGround) {
            if (ShouldStickToGround() && !IsSuperFlying) {
                engine::Transform& t = transform();
                const Vec3 pos = t.position();
                const Vec3 forward = t.forward();
                // The pull to the ground is left out while the body rises or when something stands
                // close in front of it.
                if (velocity.y <= 0.f &&
                    !Physics::Raycast(pos, forward, kStickProbeLength, advancedSettings.GroundLayerMask)) {
                    // The pull grows with forward speed, so a runner can follow a slope down; the
                    // minimum lets a standing character settle too.
                    float stick = std::max(Vec3::Dot(velocity, forward), kMinStickSpeed);
                    const float groundHeight = SurfaceSensor->CurrGroundSurfaceHeight();
                    if (std::fabs(groundHeight - pos.y) > kStickHeightTolerance)
                        stick = std::max(stick, advancedSettings.groundStickyEffect);
                    // Forward speed 3 with a sticky effect of 5 over 0.02 s allows 0.3 m. Further
                    // than 0.2 m from the ground the speed is raised to 5, allowing 0.5 m.
                    // MoveTowards stops at the ground height, so a large step does not overshoot.
                    const float step = stick * Time::deltaTime() * advancedSettings.groundStickyEffect;
                    rbody->SetPosition(Vec3::MoveTowards(pos, {pos.x, groundHeight, pos.z}, step));
                    // Keeps the heading and drops pitch and roll, which flight or a rope may have
                    // left.
                    const Quat upright = Quat::Euler(0.f, t.eulerAngles().y, 0.f);
                    rbody->SetRotation(upright);
                    if (isPlayer) t.SetRotation(upright);
                }
                SetGliding(false);
                SetGravity(false);
            }
            if (animState == AnimState::Jump) animState = defAnimState;
        }
    }
    if (!AnimOnGround) {
        // Renewed for as long as the flag is down, so CanJump's delay counts from the landing and
        // not from the take-off.
        lastAirTime = Time::time();
    } else if (!wasOnGround && !IsSuperFlying) {
        // Reports the sample taken earlier instead of the current velocity, which contact with the
        // ground may already have reduced.
        if (OnFallImpactCallback) OnFallImpactCallback(prevFallVelocity);
        velocity.x = 0.f;
        velocity.z = 0.f;
    }
    // FixedUpdate does the counting. Sampling after the landing callback above means that callback
    // still gets a value from before this step. The sample is in the character's own axes.
    if (FUCounts >= static_cast<float>(kFallSampleSteps)) {
        prevFallVelocity = transform().InverseTransformDirection(velocity);
        FUCounts = 0.f;
    }
}

// While this is false the character is neither pulled to the ground height nor has its vertical
// speed cleared. TakeOff relies on that by setting Jump before the next check.
bool AnimationController::ShouldStickToGround() const {
    return animState != AnimState::Jump && animState != AnimState::WallClimb && animState != AnimState::Fly &&
           animState != AnimState::FlyAim && !ropeIsActive && !PlayerIsSwiming();
}

void AnimationController::SetFriction() {
    engine::Collider* c = coll.get();
    if (!c) return;
    // High friction holds an idle character in place on a slope; in all other cases zero friction
    // keeps it from catching on walls.
    if (AnimOnGround && !IsSuperFlying && input.camMove.magnitude() < Epsilon) {
        SetMaterial(*c, advancedSettings.highFrictionMaterial);
    } else {
        SetMaterial(*c, advancedSettings.zeroFrictionMaterial);
        if (rbody->constraints() != kUprightConstraints) rbody->SetConstraints(kUprightConstraints);
    }
}

void AnimationController::HandleGroundedVelocities() {
    // GroundCheck sets the height by moving the body, so a leftover vertical speed would work
    // against it.
    velocity.y = 0.f;
    if (input.camMove.magnitude() < Epsilon) {
        velocity.x = 0.f;
        velocity.z = 0.f;
    }
    if (input.jump && CanJump()) {
        MainAnimator->SetBool(InstantSnapHash, false);
        // The forward part of the jump is jumpPowerForward as a share of the vertical speed.
        TakeOff(jumpPower, jumpPower * jumpPowerForward);
    }
}

// A leap out of the water does not ask CanJump, so neither the repeat delay nor the headroom
// applies. The jump, swing and jumpFly inputs all start it.
void AnimationController::JumpInWater() {
    if (PowerSkillPlaying()) return;
    if (!input.jump && !input.swing && !input.jumpFly) return;
    if (!PlayerIsSwiming()) return;
    MainAnimator->SetBool(InstantSnapHash, false);
    MainAnimator->SetBool(IsFlyingHash, true);
    TakeOff(jumpPower * swimJumpMultiplier, jumpPower * swimJumpMultiplier);
}

void AnimationController::TakeOff(float verticalSpeed, float forwardSpeed) {
    if (!input.swing) {
        fallToGlideSpeed = 50.f;
        // Has to turn the transform before the launch velocity below reads its forward direction.
        FaceCrosshair();
    }
    JumpEvent.Invoke();
    // The flag and the state change together, so that the next ground check does not take the
    // character for standing.
    AnimOnGround = false;
    animState = AnimState::Jump;
    // Replaces the old velocity outright. Facing along z with a move of (0, 0, 1), an airSpeed of
    // 5, 8 upward and 4 forward, the launch is (0, 8, 9).
    velocity = Vec3{input.camMove.x * airSpeed, verticalSpeed, input.camMove.z * airSpeed} +
               transform().forward() * forwardSpeed;
}

void AnimationController::FaceCrosshair() {
    engine::Camera* cam = nullptr;
    if (PlayerCamera* rig = PlayerCamera::Instance()) cam = rig->camera.get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    Vec3 dir = cam->ScreenPointToRay(Game::Combat::TargetManager::CrosshairStart()).direction;
    // Flattened so that the character turns but does not tilt with the camera.
    dir.y = 0.f;
    // A crosshair ray pointing straight up or down has no heading to turn to, so the facing stays.
    if (dir.sqrMagnitude() < 1e-10f) return;
    const Quat facing = Quat::LookRotation(dir.normalized());
    rbody->SetRotation(facing);
    // Set beside the body's rotation because TakeOff reads the transform in this same step.
    transform().SetRotation(facing);
}

bool AnimationController::CanJump() const {
    engine::Animator* anim = MainAnimator.get();
    // The base layer must already be in the grounded state, so a landing clip in its own state has
    // to finish before the next jump.
    if (!anim || !anim->GetCurrentAnimatorStateInfo(BaseLayer).IsName(kGroundedState)) return false;
    if (!(Time::time() > lastAirTime + advancedSettings.jumpRepeatDelayTime)) return false;
    if (const engine::Collider* c = coll.get()) {
        // Starts a little below the top corner of the bounds, so a ceiling that touches the
        // capsule is still in front of the ray.
        const Vec3 origin = c->bounds().max() - Vec3::up() * kHeadroomStartDrop;
        if (Physics::Raycast(origin, Vec3::up(), kJumpHeadroom, advancedSettings.GroundLayerMask)) return false;
    }
    // These modes must be left before a jump; a crouching character, for example, first has to
    // stand up.
    switch (animState) {
        case AnimState::MoveAim:
        case AnimState::Crouch:
        case AnimState::Death:
        case AnimState::Obstacle:
        case AnimState::Fly:
        case AnimState::FlyAim:
            return false;
        default:
            break;
    }
    return !PowerSkillPlaying();
}

void AnimationController::HandleAirborneVelocities() {
    // During a swing the rope and gravity shape the path, so steering, gliding and the fall limit
    // below are skipped.
    if (swingState != SwingShootState::Default) {
        SetGravity(true);
        return;
    }
    if (input.swing) {
        SetGravity(!ropeIsActive && animState != AnimState::WallClimb);
    } else {
        // Letting go of the swing input ends a swing's rope, not a zip or a
        // pull under way, which would die the step after leaving the ground.
        if (ropeState == RopeShootState::Default) ropeIsActive = false;
        SetGravity(animState != AnimState::WallClimb);
    }
    if (useGravityMults) {
        // Move stands for falling here and the other states for the jump itself, which lets the
        // way down be heavier than the way up.
        gravityMultiplier = animState == AnimState::Move ? fallGravityMultiplier : jumpGravityMultiplier;
    } else {
        // The share of the gap closed in this step: 0.02 s with an airControl of 5 closes a tenth
        // of it. The clamp keeps a long frame from overshooting the wanted speed.
        const float t = engine::Mathf::Clamp01(Time::deltaTime() * airControl);
        velocity.x = engine::Mathf::Lerp(velocity.x, input.camMove.x * airSpeed, t);
        velocity.z = engine::Mathf::Lerp(velocity.z, input.camMove.z * airSpeed, t);
    }
    if (rbody->useGravity()) {
        engine::Rigidbody* body = rbody.get();
        if (auto* p = player.get())
            if (engine::Rigidbody* main = p->MainRigidbody()) body = main;
        const Vec3 g = Physics::gravity();
        // The engine already applies gravity once, so only the difference is added: a multiplier
        // of 2 adds one more g, and 1 adds nothing.
        rbody->AddForce((g * gravityMultiplier - g) * body->mass());
    }
    if (!isPlayer) return;
    velocity = velocity + transform().forward() * kAirForwardNudge;
    const float fall = -rbody->velocity().y;
    // Leaving Jump here makes the fall multiplier apply from the next step on and allows turning
    // again, which CanRotate refuses during a jump.
    if (fall > jumpToFallSpeed && animState == AnimState::Jump) animState = AnimState::Move;
    SetGliding(fall > fallToGlideSpeed && EnoughHeightForGliding());
    // Limits falling only: with a MaxFallSpeed of 40, a speed of -55 becomes -40, while rising
    // passes unchanged.
    velocity.y = std::max(velocity.y, -MaxFallSpeed);
}

// Called in each airborne step of a player. The camera switches only when the glide begins or
// ends, while the glide velocity is set anew in every call that asks for it.
void AnimationController::SetGliding(bool on) {
    if (on) {
        if (!_gliding) {
            SwitchCamera(static_cast<int>(CameraTransition::Glide));
            flyCameraEnabled = true;
            _gliding = true;
        }
        if (const PlayerCamera* cam = PlayerCamera::Instance())
            if (cam->cameraTransition == CameraTransition::Glide) input.inputMove.y = 1.f;
        Vec3 f = transform().forward();
        f.y = 0.f;
        // Normalized after flattening, so looking up or down does not slow the glide.
        f = f.normalized();
        velocity.x = input.camMove.x * superheroFastAirSpeed + f.x * superheroAirSpeed;
        velocity.z = input.camMove.z * superheroFastAirSpeed + f.z * superheroAirSpeed;
    } else if (_gliding) {
        input.inputMove.y = 0.f;
        // A glide that ends against a wall goes to the wall camera, not back to the ground one.
        SwitchCamera(static_cast<int>(_hasWall ? CameraTransition::Wall : CameraTransition::Ground));
        flyCameraEnabled = false;
        _gliding = false;
    }
}

bool AnimationController::EnoughHeightForGliding() const {
    // A glide under way is not measured again; otherwise it would break off as soon as the ground
    // came within the starting height.
    if (_gliding) return true;
    std::vector<engine::RaycastHit> hits = Physics::RaycastAll(transform().position() + Vec3::up() * kGlideProbeLift,
                                                               Vec3::down(), MinHeightForGlide,
                                                               advancedSettings.GroundLayerMask);
    std::sort(hits.begin(), hits.end(), rayHitComparer);
    // Triggers do not count as ground. No hits at all also gives true, meaning there is room,
    // while a hit whose collider is gone counts as solid.
    return std::all_of(hits.begin(), hits.end(), [](const engine::RaycastHit& h) {
        const engine::Collider* c = h.collider.get();
        return c && c->isTrigger();
    });
}

void AnimationController::WriteVelocity() {
    if (input.sprint && SurfaceSensor && SurfaceSensor->AboveGround()) {
        rbody->SetVelocity(velocity * kSprintVelocityMult);
        // Cancels a switch-off left from an earlier pause in sprinting, which would otherwise hide
        // the effect in the middle of this run.
        CancelInvoke(kSprintEffectOff);
        if (auto* effect = sprintEffect.get()) effect->SetActive(true);
        return;
    }
    // During a power skill outside a sprint the body keeps its own velocity, and the values worked
    // out in this step are not applied.
    if (!PowerSkillPlaying()) rbody->SetVelocity(velocity);
    // One pending switch-off at most: the effect goes off 1.5 s after the
    // last sprinting step, not once per step since.
    if (!IsInvoking(kSprintEffectOff)) Invoke(kSprintEffectOff, kSprintEffectOffDelay);
}

void AnimationController::SprintEffectFalseDelay() {
    if (auto* effect = sprintEffect.get()) effect->SetActive(false);
}

// ---------------------------------------------------------------------------
// Root motion and the own fixed step
// ---------------------------------------------------------------------------

void AnimationController::OnAnimatorMove() {
    engine::Animator* anim = MainAnimator.get();
    engine::Rigidbody* body = rbody.get();
    // While getting in or out of a vehicle, root motion does not move the body.
    if (isGetinOutState || !anim || !body) return;
    const Vec3 dir = transform().InverseTransformDirection(lookPos - transform().position());
    if (animState == AnimState::WallClimb) ClimbingMotion();
    else if (animState == AnimState::Obstacle && startClimbEvent) VaultMotion();

    if (IsSuperFlying) {
        SuperFlyMovement(dir);
    } else {
        body->SetRotation(anim->rootRotation());
        const bool swimming = PlayerIsSwiming();
        const float dt = Time::deltaTime();
        // A step time of 0 is left out because the displacement is divided by it.
        if ((AnimOnGround || swimming) && dt > 0.f) {
            const float m = moveSpeedMultiplier * (swimming ? swimMoveSpeedMultiplier : 1.f);
            const Vec3 dp = anim->deltaPosition();
            // Turns the clip's displacement into a speed: 0.05 m in 0.02 s at a multiplier of 1 is
            // 2.5 m/s. The vertical part is 0, since GroundCheck looks after the height.
            body->SetVelocity({dp.x * m / dt, 0.f, dp.z * m / dt});
        }
    }
    // True only while shots are being fired from an aiming state; holding the aim alone does not
    // set it.
    isAiming = (animState == AnimState::MoveAim || animState == AnimState::FlyAim) && input.AttackState &&
               input.AttackState->RangedAttackState == RangedAttackState::Shoot;
}

void AnimationController::FixedUpdate() {
    if (auto* shadow = shadowEffect.get())
        if (shadow->activeSelf() != AnimOnGround) shadow->SetActive(AnimOnGround);
    // Counts fixed steps for the fall sample, which GroundCheck takes and resets.
    FUCounts += 1.f;
    if (UseSuperFly) AutoResetFlyButtons();

    bool gravity;
    // The first case that fits decides. Standing without rope or wall reaches the third and has
    // gravity; climbing a wall with the rope idle reaches the last and has none, unless a swing is
    // just starting.
    if (swingState == SwingShootState::Flying) gravity = true;
    else if (!AnimOnGround && !ropeIsActive && !(animState == AnimState::WallClimb && _hasWall)) gravity = true;
    else if (ropeState != RopeShootState::FlyStarting && ropeState != RopeShootState::Flying && !_hasWall) gravity = true;
    else gravity = swingState == SwingShootState::FlyStarting;
    SetGravity(gravity);

    OnLaserHandle();
    if (input.flame) OnFlameHandle();
    // The throws need both their ready check and their input, whereas the laser handler above runs
    // in every step and the flame needs its input alone.
    if (WebthrowReady() && input.webthrow) OnWebthrowHandle();
    if (BallonthrowReady() && input.ballonthrow) OnBallonthrowHandle();
    if (BubblethrowReady() && input.bubblethrow) OnBubblethrowHandle();
}

// ---------------------------------------------------------------------------
// Reset and the small queries
// ---------------------------------------------------------------------------

void AnimationController::Reset() {
    EndVault();  // gravity and the capsule back after a vault cut short
    if (auto* anim = MainAnimator.get()) anim->StopPlayback();
    if (input.AttackState) input.AttackState->Aim = false;
    // Cleared because the final Move is fed this same input: a die flag left set would send the
    // character straight back to Death.
    input.crouch = input.jump = input.die = false;
    input.shootRope = input.swing = input.instantSnap = input.dodge = input.specialJump = false;
    input.laser = input.flame = input.webthrow = input.ballonthrow = input.bubblethrow = input.jumpFly = false;
    AnimOnGround = true;
    animState = defAnimState;
    SetHasWall(false);
    forwardAmount = turnAmount = strafeAmount = 0.f;
    velocity = Vec3::zero();
    prevFallVelocity = Vec3::zero();
    // The Move below asks the sensor again, so it has to agree with the ground flag set above.
    if (auto* sensor = SurfaceSensor.get()) sensor->SetAboveGround(true);
    // Only the flag: drag and capsule stay as the flight left them.
    IsSuperFlying = false;
    // Runs one full step, so the animator and the body take on the reset state at once.
    Move(input);
}

void AnimationController::PreventStandingInLowHeadroom() {
    if (input.crouch) return;
    const engine::CapsuleCollider* c = capsule.get();
    const engine::Rigidbody* body = rbody.get();
    if (!c || !body) return;
    const float r = c->radius() * half;
    engine::RaycastHit hit;
    // Starts r above the feet and travels the standing height less r, so the sphere's centre ends
    // at full standing height. With a radius of 0.5, `half` at 0.5 and a height of 1.8, it goes
    // from 0.25 to 1.8. A hit on any layer means crouching.
    if (Physics::SphereCast(body->position() + Vec3::up() * r, r, Vec3::up(), hit, originalHeight - r, engine::kAllLayers))
        animState = AnimState::Crouch;
}

// The aiming states are left out because they strafe with a fixed facing; during a jump there is
// no extra turn either.
bool AnimationController::CanRotate() const {
    return animState == AnimState::Move || animState == AnimState::Crouch || animState == AnimState::Fly;
}

void AnimationController::StartTweak() { Invoke("DelayTweak", 1.f); }

void AnimationController::DelayTweak() { tweakStart = true; }

void AnimationController::SetHasWall(bool value) {
    // Repeated calls with the same value must not switch the camera again, or they would override
    // a transition chosen elsewhere.
    if (value == _hasWall) return;
    _hasWall = value;
    SwitchCamera(static_cast<int>(value ? CameraTransition::Wall : CameraTransition::Ground));
}

bool AnimationController::CanShootInCurrentState() const {
    // Besides being free of rope and wall, the character needs a footing: ground, water or super
    // flight. An ordinary jump or fall does not qualify.
    return !ropeIsActive && animState != AnimState::WallClimb && (IsSuperFlying || PlayerIsSwiming() || AnimOnGround);
}

bool AnimationController::NeedSpeedCheckInCurrentState() const {
    return !IsSuperFlying && !useSuperheroLandings && !useRope && AnimOnGround && isGetinOutState;
}

bool AnimationController::NeedCollisionCheckInCurrentState() const {
    if (ropeIsActive || _gliding) return false;
    // In super flight the invulnerability setting decides; on foot the check is needed.
    if (IsSuperFlying) return !RDCollInvulOnFly;
    return true;
}

bool AnimationController::PlayerIsSwiming() const {
    const Game::Character::Player* p = player.get();
    // A character without a Player is treated as not swimming, so the water branches do not apply
    // to it.
    return p && p->IsSwiming;
}

bool AnimationController::PowerSkillPlaying() const {
    const engine::Animator* anim = MainAnimator.get();
    // Reads the animator's own flag, so the skill counts as playing until that flag is cleared
    // there. Without an animator it is false.
    return anim && anim->GetBool(kPowerSkillHash);
}

void AnimationController::SetGravity(bool on) {
    if (auto* body = rbody.get())
        if (body->useGravity() != on) body->SetUseGravity(on);
}

void AnimationController::SwitchCamera(int transition) {
    // Other characters run this same code and must not move the player's camera.
    if (!isPlayer) return;
    if (PlayerCamera* cam = PlayerCamera::Instance()) cam->SwitchState(static_cast<CameraTransition>(transition));
}

}  // namespace Game::Character::CharacterController
