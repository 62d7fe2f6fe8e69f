// The body controller's rope and swing stages, step 10 of Move for the
// player: the zip to a wall, the pull of a movable thing, the swing from a
// high anchor, and the jump-fly and dodge inputs that share the stage.
//
// Rules kept here:
// - The rope's reach is `maxRopeXZDistance` measured across the ground; a
//   shot near straight up or down is capped at kMaxRopeLength (the plain
//   formula is infinite there).
// - The pull's speed, ForceScale, never drops below 0: at the edges of its
//   range (under about 1 m, over about 99 m) a pull does nothing instead of
//   pushing the thing away.
// - A swing given up before take-off puts the hero in WallClimb only against
//   a wall (only the wall-climb check leaves WallClimb); in the open it takes
//   the default state.
// - The slowdown after a release makes one pass a frame: at time scale 0 (a
//   held pause) a pass leaves the speed as it is and the frame goes on.
// - Only a new contact with something on a wall layer ends a flight: a
//   climbable face finishes it where it was touched (the engine's contact
//   normal points from the wall to the hero, so the hero ends half a metre
//   out), anything else cancels it. The ground cancels a zip through the
//   stage's own ground check.
// - Humans fall as ragdolls when pulled; NPC statuses and vehicles' brakes
//   and riders wait for their owners, so such a pull acts on the body alone.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/tweens/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Text.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/powers/FlyingUI.h"
#include "game/character/body/Human.h"
#include "game/character/player/Player.h"
#include "game/character/powers/RobotPowers.h"
#include "game/character/rope/Rope.h"
#include "game/character/rope/Swing.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/targets/TargetController.h"
#include "game/combat/targets/TargetManager.h"
#include "game/foundation/sound/PointSoundManager.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Character::CharacterController {

using engine::Time;
using engine::Vec3;

namespace {

constexpr const char* kShootRopeFly = "ShootRopeFly";
constexpr const char* kShootRopeDrag = "ShootRopeDrag";
constexpr const char* kRopeFail = "RopeFail";
constexpr const char* kSwingFly = "ShootSwingFly";
constexpr const char* kSpecialJump = "SpecialJump";
constexpr const char* kDodge = "Dodge";
constexpr const char* kRopeDragState = "RopeDrag";
constexpr const char* kFailState = "Fail";
constexpr const char* kPlayerTag = "Player";
constexpr const char* kHips = "hips";

constexpr float kLiftOffSpeed = 10.f;       // m/s up when a stage or jump leaves the ground
constexpr float kJumpFlyDelay = 0.2f;       // s after the cooldown start before fly mode
constexpr float kMinHitDistance = 1.f;      // m: nearer hits are never rope targets
constexpr float kArrivalSteps = 10.f;       // steps of the current speed that count as arrived
constexpr float kLevelTolerance = 0.5f;     // m: at the target's height the climb stops
constexpr float kWallStandOff = 0.5f;       // m out from the wall on arrival
constexpr float kPumpLock = 1.f;            // s after a pump before a new swing
constexpr float kSlowAngle = 60.f;          // degrees from up beyond which a fast swing slows
constexpr float kPumpAngle = 100.f;         // degrees from up within which the swing is helped
constexpr float kSwingSlowSpeed = 10.f;     // m/s
constexpr float kSwingMaxHelpedSpeed = 80.f;
constexpr float kSlowRate = 5.f;            // per second
constexpr float kHelpImpulse = 1.f / 3.f;   // N s forward per step
constexpr float kTakeOffMaxRise = 5.f;      // m/s up above which the take-off trims the rise
constexpr float kTakeOffRise = 4.f;
constexpr int kMaxPumps = 2;
constexpr float kPumpTurnTime = 1.f;        // s
constexpr float kPumpRelock = 2.f;          // s the slowdown stays paused after a pump
constexpr float kSlowdownWait = 0.75f;      // s after a release
constexpr float kSlowdownStopSpeed = 1.f;   // m/s
constexpr float kSittingDelay = 2.5f;       // swing take-off factor from the instant-snap pose
constexpr float kGroundDelay = 2.f;
constexpr float kAirDelay = 1.f;
constexpr float kGlideFromStage = 1.f;      // fallToGlideSpeed while a stage runs
constexpr float kGlideFromJump = 50.f;
constexpr float kBodyPush = 6.f;            // pull multipliers for humans and small bodies
constexpr float kVehiclePush = 1.5f, kVehicleLift = 1.f;
constexpr int kMaxHipsWalk = 20;
constexpr int kSmallDynamicLayer = 12;  // "SmallDynamic": ragdoll parts and small props

Vec3 Horizontal(Vec3 v) { return {v.x, 0.f, v.z}; }

}  // namespace

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

bool AnimationController::LayerInLayerMask(int layer, uint32_t mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

float AnimationController::ForceScale(float distance) {
    // Below about 1 m and beyond about 99 m the curve turns negative, which
    // would push the thing away: no pull there.
    return std::max(distance - 0.01f * distance * distance - 1.f, 0.f);
}

Vec3 AnimationController::RopeTargetDirection() const {
    const engine::Rigidbody* body = rbody.get();
    return body ? (target.point - body->position()).normalized() : Vec3::zero();
}

float AnimationController::RopeTargetDistance() const {
    const engine::Rigidbody* body = rbody.get();
    return body ? Vec3::Distance(target.point, body->position()) : 0.f;
}

bool AnimationController::RopeAnimationsFinished() const {
    const engine::Animator* anim = MainAnimator.get();
    if (!anim) return true;
    const auto info = anim->GetCurrentAnimatorStateInfo(BaseLayer);
    return !info.IsName(kRopeDragState) && !info.IsName(kFailState);
}

bool AnimationController::RopeCooledDown() const { return Time::time() - cooldownStartTime > cooldownTime; }

bool AnimationController::RopeFinderHasTarget() const {
    const Game::Combat::TargetManager* aim = Game::Combat::TargetManager::TryInstance();
    const Game::Combat::TargetController* finder = aim ? aim->mainTargetController.get() : nullptr;
    return finder && finder->currentTarget.get();
}

engine::Ray AnimationController::RopeRay() const {
    engine::Camera* cam = nullptr;
    if (PlayerCamera* rig = PlayerCamera::Instance()) cam = rig->camera.get();
    if (!cam) cam = engine::Camera::main();
    const Game::Combat::TargetManager* aim = Game::Combat::TargetManager::TryInstance();
    const Vec3 screen = aim ? aim->RopeAimPosition() : Game::Combat::TargetManager::CrosshairStart();
    if (cam) return cam->ScreenPointToRay(screen);
    return engine::Ray{transform().position() + Vec3::up(), transform().forward()};
}

float AnimationController::RopeLength(Vec3 direction) const {
    const float up = engine::Mathf::Clamp(Vec3::Dot(direction, Vec3::up()), -1.f, 1.f);
    const float horizontal = std::cos(std::asin(up));
    // Straight up or down the horizontal reach never ends: cap it.
    if (!(horizontal > maxRopeXZDistance / kMaxRopeLength)) return kMaxRopeLength;
    return std::min(maxRopeXZDistance / horizontal, kMaxRopeLength);
}

void AnimationController::PlayRopeShootSound() {
    if (auto* sounds = Game::GlobalComponent::PointSoundManager::Instance())
        sounds->PlaySoundAtPoint(transform().position(), Game::GlobalComponent::TypeOfSound::RopeShoot);
}

void AnimationController::DisableRope() {
    if (auto* r = rope.get()) r->Disable();
}

void AnimationController::StopSwingJoint() {
    if (auto* s = swing.get()) s->StopSwing();
}

void AnimationController::FaceHorizontalForward() {
    const Vec3 forward = Horizontal(transform().forward());
    if (forward.sqrMagnitude() < 1e-10f) return;
    const engine::Quat facing = engine::Quat::LookRotation(forward.normalized());
    transform().SetRotation(facing);
    if (auto* body = rbody.get()) body->SetRotation(facing);
}

void AnimationController::LiftOffGround() {
    velocity.y = kLiftOffSpeed;
    AnimOnGround = false;
    JumpEvent.Invoke();
}

void AnimationController::ClearInstantSnap() {
    if (auto* anim = MainAnimator.get()) anim->SetBool(InstantSnapHash, false);
}

engine::AudioSource* AnimationController::SwingSound() const {
    const Game::Character::Player* p = player.get();
    const RobotPowers* powers = p ? p->GetComponentInChildren<RobotPowers>(true) : nullptr;
    return powers ? powers->Swing.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Stage dispatch
// ---------------------------------------------------------------------------

void AnimationController::HandleRopeStage() {
    if (isLaser || isFlame) return;
    if (!ropeIsActive) {
        ropeState = RopeShootState::Default;
        swingState = SwingShootState::Default;
    }
    if (PowerSkillPlaying()) return;
    engine::Animator* anim = MainAnimator.get();
    if (!anim) return;
    const float now = Time::time();
    if (flyCameraEnabled && (AnimOnGround || animState == AnimState::WallClimb)) {
        SwitchCamera(static_cast<int>(CameraTransition::Ground));
        if (hasWall()) SwitchCamera(static_cast<int>(CameraTransition::Wall));
        flyCameraEnabled = false;
    }
    if (input.shootRope && RopeCooledDown() && !ropeIsActive && RopeFinderHasTarget()) {
        ClearInstantSnap();
        swinging = false;
        if (animState == AnimState::WallClimb) JumpOffTheWall();
        ropeIsActive = true;
    }
    if (input.swing && RopeCooledDown() && !ropeIsActive) {
        if (animState == AnimState::WallClimb) {
            ClearInstantSnap();
            swinging = true;
            JumpOffTheWall();
        } else {
            sitting = anim->GetBool(InstantSnapHash);
            ClearInstantSnap();
            swinging = true;
        }
        ropeIsActive = true;
    }
    if (input.jumpFly && animState != AnimState::WallClimb) {
        if (AnimOnGround) {
            ClearInstantSnap();
            cooldownStartTime = now;
            LiftOffGround();
        } else if (PlayerIsSwiming()) {
            JumpInWater();
        } else if (now - cooldownStartTime > kJumpFlyDelay) {
            if (auto* flying = engine::FindObjectOfType<FlyingUI>()) flying->SwitchToFlyMode(true);
        }
    }
    if (input.dodge && AnimOnGround) {
        anim->SetBool(kSpecialJump, true);
        LiftOffGround();
    }
    if (!AnimOnGround) anim->SetBool(kDodge, false);
    if (!ropeIsActive) return;

    if (!swinging) {
        switch (ropeState) {
            case RopeShootState::FlyStarting: RopeFlyStart(); break;
            case RopeShootState::DragStarting: Drag(); break;
            case RopeShootState::Flying: RopeFlying(); break;
            case RopeShootState::Default:
                if (input.shootRope) ShootRope();
                break;
        }
        if (!swinging) return;
    }
    switch (swingState) {
        case SwingShootState::FlyStarting: SwingFlyStart(); break;
        case SwingShootState::Flying: SwingFlying(); break;
        case SwingShootState::Default:
            if (input.swing && !(swingsDone > 0 && now - startTime <= kPumpLock)) {
                BeginSwingFlyStage();
                swingsDone = 0;
            }
            break;
    }
}

// ---------------------------------------------------------------------------
// The rope shot
// ---------------------------------------------------------------------------

void AnimationController::ShootRope() {
    if (isLaser || isFlame) return;
    if (RopeAnimationsFinished()) {
        if (!RopeCooledDown()) return;
        cooldownStartTime = Time::time();
        const engine::Ray ray = RopeRay();
        const float length = RopeLength(ray.direction);
        const uint32_t mask = WallsLayerMask | DragLayerMask | DoNotShootThroughThisLayerMask;
        const std::vector<engine::RaycastHit> hits =
            engine::Physics::RaycastAll(ray.origin, ray.direction, length, mask);
        const Vec3 facing = Horizontal(ray.direction);
        if (facing.sqrMagnitude() > 1e-10f)
            if (auto* body = rbody.get()) body->SetRotation(engine::Quat::LookRotation(facing.normalized()));
        for (const engine::RaycastHit& hit : hits) {
            engine::Collider* collider = hit.collider.get();
            if (!collider) continue;
            const int layer = collider->gameObject().layer;
            if (LayerInLayerMask(layer, DoNotShootThroughThisLayerMask)) break;
            const engine::Transform* hitTransform = hit.transform();
            if ((hitTransform && hitTransform->CompareTag(kPlayerTag)) || hit.distance <= kMinHitDistance) continue;
            target = hit;
            if (!IsSuperFlying && LayerInLayerMask(layer, WallsLayerMask) && IsClimbAngle(hit.normal) &&
                EnableClimbWalls) {
                target.point = target.point - targetOffset;
                if (auto* r = rope.get())
                    r->ShootTarget(hit.point, ropeExpandTime, ropeStraighteningTime, false, false);
                BeginRopeFlyStage();
                PlayRopeShootSound();
                return;
            }
            if (LayerInLayerMask(layer, DragLayerMask) && animState != AnimState::WallClimb && !_gliding) {
                PlayRopeShootSound();
                movingTargetOffset = hit.point - collider->transform().position();
                if (auto* r = rope.get())
                    r->ShootMovingTarget(&collider->transform(), movingTargetOffset, ropeExpandTime,
                                         ropeStraighteningTime, false, false);
                BeginDragStage();
                return;
            }
        }
        PlayRopeShootSound();
        if (auto* r = rope.get())
            r->ShootFail(ray.direction, length, ropeExpandTime, ropeStraighteningTime, false, false);
        if (IsSuperFlying)
            if (auto* anim = MainAnimator.get()) anim->SetTrigger(kRopeFail);
    }
    ropeState = RopeShootState::Default;
    ropeIsActive = false;
}

void AnimationController::SpendRopeStamina() {
    if (auto* p = player.get()) p->stats.stamina.SetAmount(-StaminaCost);
}

void AnimationController::BeginRopeFlyStage() {
    if (ropeState != RopeShootState::Default) return;
    SetGravity(false);
    SpendRopeStamina();
    startTime = Time::time();
    ropeState = RopeShootState::FlyStarting;
    if (auto* anim = MainAnimator.get()) anim->SetTrigger(kShootRopeFly);
    if (AnimOnGround) LiftOffGround();
}

void AnimationController::BeginDragStage() {
    if (ropeState != RopeShootState::Default) return;
    SpendRopeStamina();
    startTime = Time::time();
    ropeState = RopeShootState::DragStarting;
    if (auto* anim = MainAnimator.get()) anim->SetTrigger(kShootRopeDrag);
}

// ---------------------------------------------------------------------------
// The zip
// ---------------------------------------------------------------------------

void AnimationController::RopeFlyStart() {
    if (Time::time() - startTime <= flyStartDelay) return;
    engine::Rigidbody* body = rbody.get();
    if (hasWall()) {
        if (auto* anim = MainAnimator.get()) anim->ResetTrigger(kShootRopeFly);
        animState = AnimState::WallClimb;
        DisableRope();
        ropeIsActive = false;
        return;
    }
    body->SetVelocity(Vec3::zero());
    velocity = Vec3::zero();
    SwitchCamera(static_cast<int>(CameraTransition::Fly));
    flyCameraEnabled = true;
    body->AddForce(RopeTargetDirection() * ropeStartForce, engine::ForceMode::Impulse);
    ropeState = RopeShootState::Flying;
}

void AnimationController::RopeFlying() {
    engine::Rigidbody* body = rbody.get();
    transform().LookAt(target.point);
    body->AddForce(RopeTargetDirection() * ropeForce);
    const Vec3 bodyVelocity = body->velocity();
    if (std::fabs(target.point.y - body->position().y) < kLevelTolerance && bodyVelocity.y != 0.f)
        velocity = Horizontal(bodyVelocity);
    if (AnimOnGround || hasWall() || input.jump) {
        RopeFlyCancel();
        return;
    }
    if (RopeTargetDistance() < bodyVelocity.magnitude() * Time::deltaTime() * kArrivalSteps) {
        RopeFlyFinish();
        return;
    }
    if (input.shootRope && RopeCooledDown()) {
        RopeFlyReshoot();
        return;
    }
    // The swing input turns the zip into a swing.
    if (input.swing && RopeCooledDown()) SwingFlyReshoot();
}

void AnimationController::ArriveAtWall() {
    velocity = Vec3::zero();
    engine::Rigidbody* body = rbody.get();
    if (body) body->SetVelocity(Vec3::zero());
    ropeState = RopeShootState::Default;
    animState = AnimState::WallClimb;
    ropeIsActive = false;
    const Vec3 position = target.point + target.normal * kWallStandOff;
    const engine::Quat facing = (-target.normal).sqrMagnitude() > 1e-10f ? engine::Quat::LookRotation(-target.normal)
                                                                         : transform().rotation();
    transform().SetPositionAndRotation(position, facing);
    if (body) {
        body->SetPosition(position);
        body->SetRotation(facing);
    }
}

void AnimationController::RopeFlyFinish() {
    ArriveAtWall();
    DisableRope();
}

void AnimationController::RopeFlyCancel() {
    FaceHorizontalForward();
    ropeState = RopeShootState::Default;
    ropeIsActive = false;
    DisableRope();
}

void AnimationController::RopeFlyReshoot() {
    if (swinging) {
        swinging = false;
        SwingFlyCancel();
    }
    ropeState = RopeShootState::Default;
    ropeIsActive = true;
    ShootRope();
}

// ---------------------------------------------------------------------------
// The pull
// ---------------------------------------------------------------------------

void AnimationController::Push(engine::Rigidbody* body, float directionMultiplier, float upMultiplier, Vec3 offset) {
    if (!body) return;
    body->SetVelocity(Vec3::zero());
    const Vec3 change = Vec3::up() * dragVerticalSpeedComponent * upMultiplier -
                        RopeTargetDirection() * ForceScale(RopeTargetDistance()) * directionMultiplier;
    body->AddForceAtPosition(change, body->position() + offset, engine::ForceMode::VelocityChange);
}

void AnimationController::Drag() {
    if (Time::time() - startTime <= dragDelay) return;
    if (auto* r = rope.get()) r->Decrease();
    ropeIsActive = false;
    ropeState = RopeShootState::Default;
    engine::Collider* collider = target.collider.get();
    if (!collider) return;
    engine::GameObject& object = collider->gameObject();

    if (auto* prop = object.GetComponentInParent<Game::GlobalComponent::PseudoDynamicObject>()) {
        prop->ReplaceOnDynamic(Vec3::zero(), Vec3::zero());
        if (auto* body = prop->ownRigidbody()) {
            const Vec3 change = Vec3::up() * dragVerticalSpeedComponent -
                                RopeTargetDirection() * ForceScale(RopeTargetDistance());
            body->AddForceAtPosition(change, target.point, engine::ForceMode::VelocityChange);
        }
        return;
    }
    if (PullHuman(object)) return;
    if (PullNpc(object)) return;

    if (auto* body = object.GetComponent<engine::Rigidbody>();
        body && object.layer == kSmallDynamicLayer) {
        // A piece of a ragdoll: pull the whole body by its hips.
        engine::Transform* top = &object.transform();
        for (int i = 0; i < kMaxHipsWalk && top->gameObject().name != kHips && top->parent(); ++i) top = top->parent();
        Vec3 offset = top->position() - body->position();
        if (auto* hipsBody = top->GetComponent<engine::Rigidbody>()) {
            PullRagdollSeam(*top);
            body = hipsBody;
        }
        Push(body, kBodyPush, kBodyPush, offset);
        return;
    }
    if (auto* body = object.GetComponentInParent<engine::Rigidbody>()) {
        PullVehicleSeam(*body);
        Push(body, kVehiclePush, kVehicleLift, movingTargetOffset);
    }
}

// ---------------------------------------------------------------------------
// The swing
// ---------------------------------------------------------------------------

void AnimationController::BeginSwingFlyStage() {
    if (swingState != SwingShootState::Default) return;
    startTime = Time::time();
    swingState = SwingShootState::FlyStarting;
    fallToGlideSpeed = kGlideFromStage;
    FaceCrosshair();
    if (PlayerIsSwiming()) {
        JumpInWater();
    } else if (AnimOnGround) {
        delayInSwing = sitting ? kSittingDelay : kGroundDelay;
        sitting = false;
        LiftOffGround();
        fallToGlideSpeed = kGlideFromJump;
    } else {
        delayInSwing = kAirDelay;
        fallToGlideSpeed = kGlideFromStage;
    }
}

void AnimationController::SwingFlyStart() {
    if (Time::time() - startTime <= flyStartDelay * delayInSwing) return;
    engine::Animator* anim = MainAnimator.get();
    anim->SetTrigger(kSwingFly);
    if (!hasWall() && input.swing) {
        fallToGlideSpeed = kGlideFromStage;
        SwitchCamera(static_cast<int>(CameraTransition::Fly));
        flyCameraEnabled = true;
        if (PlayerCamera* cam = PlayerCamera::Instance()) cam->isDragging = true;
        swingState = SwingShootState::Flying;
        if (auto* s = swing.get()) s->StartSwing();
        swingsDone = 0;
        if (velocity.y > kTakeOffMaxRise) velocity.y = kTakeOffRise;
        rbody->AddForce(transform().forward() * swingStartForce * 2.f, engine::ForceMode::Impulse);
        if (engine::AudioSource* sound = SwingSound(); sound && !sound->isPlaying()) sound->Play();
        return;
    }
    anim->ResetTrigger(kSwingFly);
    // Given up before take-off: WallClimb only against a wall, since only
    // the wall-climb check leaves it; in the open the default state.
    animState = hasWall() ? AnimState::WallClimb : defAnimState;
    StopSwingJoint();
    DisableRope();
    ropeIsActive = false;
    if (engine::AudioSource* sound = SwingSound()) sound->Stop();
}

void AnimationController::SwingFlying() {
    fallToGlideSpeed = kGlideFromStage;
    Game::Character::Swing* s = swing.get();
    engine::Rigidbody* body = rbody.get();
    const float dt = Time::deltaTime();
    targetDir = (s ? s->swingPoint : transform().position()) - transform().position();
    swingAngle = Vec3::Angle(targetDir, transform().up());
    const float speed = velocity.magnitude();
    if (swingAngle > kSlowAngle && speed > kSwingSlowSpeed && !stopSpeedingLow) {
        velocity = Vec3::Lerp(velocity, Vec3::zero(), dt * kSlowRate);
    } else if (swingAngle < kPumpAngle && speed >= kSwingSlowSpeed && speed < kSwingMaxHelpedSpeed) {
        body->AddForce(transform().forward() * kHelpImpulse, engine::ForceMode::Impulse);
    }
    if (auto* hud = Game::UI::UIGame::Instance())
        if (auto* text = hud->speedRN.get()) text->text = engine::Format("{0}", speed);
    if (speed >= kSwingSlowSpeed) {
        reverseSwing = true;
    } else if (reverseSwing) {
        CameraAngleSetToSwing(0.f);
        reverseSwing = false;
    }

    if (hasWall()) {
        cooldownStartTime = Time::time();
        SwingFlyCancel();
        return;
    }
    if (AnimOnGround || input.jump) {
        SwingFlyCancel();
        return;
    }
    if (RopeTargetDistance() < body->velocity().magnitude() * dt * kArrivalSteps) {
        SwingFlyFinish();
        return;
    }
    if (swingsDone <= kMaxPumps && input.swing) {
        if (input.shootRope && RopeCooledDown()) {
            RopeFlyReshoot();
            return;
        }
        if ((s && s->canSwing) || GetComponent<engine::SpringJoint>()) return;
        SwingFlyFinish();
        return;
    }
    // Released (or pumped out): fly on with the speed doubled along forward.
    body->AddForce(transform().forward() * body->velocity().magnitude(), engine::ForceMode::Impulse);
    startTime = Time::time();
    if (PlayerCamera* cam = PlayerCamera::Instance())
        if (engine::GameObject* wrap = cam->wrap.get()) {
            wrap->SetActive(false);
            wrap->SetActive(true);
        }
    StartRoutine(SpeedReduce());
    SwingFlyCancel();
}

void AnimationController::CameraAngleSetToSwing(float offset) {
    fallToGlideSpeed = kGlideFromStage;
    swingsDone += 1;
    if (swingsDone > kMaxPumps || !input.swing) return;
    const Game::Character::Swing* s = swing.get();
    if (!s) return;
    const Vec3 toAnchor = s->swingPoint - transform().position();
    const float yaw = std::atan2(toAnchor.x, toAnchor.z) * engine::Mathf::Rad2Deg + offset;
    const Vec3 euler = transform().eulerAngles();
    engine::Ref<AnimationController> self(this);
    engine::Tween::Rotate(transform(), {euler.x, yaw, euler.z}, kPumpTurnTime).OnComplete([self] {
        if (auto* controller = self.get()) controller->ApplySomeForce();
    });
}

void AnimationController::ApplySomeForce() {
    stopSpeedingLow = true;
    if (auto* body = rbody.get()) body->AddForce(transform().forward() * swingStartForce, engine::ForceMode::Impulse);
    StartRoutine([](engine::Ref<AnimationController> self) -> engine::Routine {
        co_await engine::Seconds(kPumpRelock);
        if (auto* controller = self.get()) controller->RestartSpeedReducing();
    }(engine::Ref<AnimationController>(this)));
}

void AnimationController::StartSpeedReducing() { stopSpeedingLow = true; }

void AnimationController::RestartSpeedReducing() { stopSpeedingLow = false; }

bool AnimationController::SpeedReducePass() {
    if (input.swing) return false;
    engine::Rigidbody* body = rbody.get();
    if (!body) return false;
    const float keep = 1.f - engine::Mathf::Clamp01(Time::timeScale());
    body->SetVelocity(body->velocity() * keep);
    velocity = body->velocity() * keep;
    return velocity.magnitude() > kSlowdownStopSpeed;
}

engine::Routine AnimationController::SpeedReduce() {
    co_await engine::Seconds(kSlowdownWait);
    // One pass per frame: at time scale 0 (a held pause) a pass changes
    // nothing, and repeating it within the frame would never end.
    while (SpeedReducePass()) co_await engine::NextFrame();
    if (PlayerCamera* cam = PlayerCamera::Instance())
        if (engine::GameObject* wrap = cam->wrap.get()) wrap->SetActive(false);
}

void AnimationController::SwingFlyFinish() {
    fallToGlideSpeed = kGlideFromStage;
    ArriveAtWall();
    swingState = SwingShootState::Default;
    StopSwingJoint();
    DisableRope();
}

void AnimationController::SwingFlyCancel() {
    fallToGlideSpeed = kGlideFromStage;
    StopSwingJoint();
    FaceHorizontalForward();
    swingState = SwingShootState::Default;
    ropeIsActive = false;
    DisableRope();
}

void AnimationController::SwingFlyReshoot() {
    fallToGlideSpeed = kGlideFromStage;
    swinging = true;
    SwingFlyCancel();
    swingState = SwingShootState::Default;
    ropeIsActive = true;
    BeginSwingFlyStage();
}

// ---------------------------------------------------------------------------
// Arrival on contact
// ---------------------------------------------------------------------------

void AnimationController::RopeContact(const engine::Collision& collision) {
    if (ropeState != RopeShootState::Flying && swingState != SwingShootState::Flying) return;
    const engine::GameObject* other = collision.gameObject.get();
    // Only walls end a flight here; the ground cancels it through the stage.
    if (!other || !LayerInLayerMask(other->layer, WallsLayerMask)) return;
    if (!collision.contacts.empty()) {
        target.point = collision.contacts.front().point;
        target.normal = collision.contacts.front().normal;
    }
    const bool climb = IsClimbAngle(target.normal);
    if (swingState == SwingShootState::Flying) {
        climb ? SwingFlyFinish() : SwingFlyCancel();
    } else {
        climb ? RopeFlyFinish() : RopeFlyCancel();
    }
}

// ---------------------------------------------------------------------------
// Pull targets: humans and NPCs fall as ragdolls (vehicles' brakes and riders
// wait for their owners)
// ---------------------------------------------------------------------------

bool AnimationController::PullHuman(engine::GameObject& object) {
    auto* human = object.GetComponentInParent<Game::Character::Human>();
    if (!human) return false;
    engine::GameObject* ragdoll = nullptr;
    human->ReplaceOnRagdoll(true, ragdoll, false);
    if (ragdoll)
        if (auto* first = ragdoll->GetComponentInChildren<engine::Rigidbody>())
            Push(first, kBodyPush, kBodyPush, Vec3::zero());
    return true;
}

// An NPC that can fall turns on the player and falls, its hips pulled.
bool AnimationController::PullNpc(engine::GameObject& object) {
    auto* status = object.GetComponentInParent<Game::Enemy::HumanoidStatusNPC>();
    if (!status) return false;
    if (!status->Ragdollable) return true;
    if (Game::Enemy::BaseNPC* npc = status->BaseNPC.get()) {
        Game::Enemy::BaseControllerNPC* c = nullptr;
        try {
            npc->ChangeController(Game::Enemy::NPCControllerType::Smart, c);
        } catch (const engine::GameError& e) {
            engine::Log::Error("{}", e.what());
        }
        if (auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(c)) {
            if (auto* players = Game::Character::PlayerManager::TryInstance(); players && players->Player)
                smart->AddTarget(players->Player.get());
            smart->InitBackToDummyLogic();
        }
    }
    engine::GameObject* ragdoll = nullptr;
    try {
        status->ReplaceOnRagdoll(true, ragdoll, Game::Character::DamageType::Bullet);
    } catch (const engine::GameError& e) {
        engine::Log::Error("{}", e.what());
    }
    if (engine::Transform* hips = ragdoll ? Game::Enemy::HumanoidStatusNPC::FindHips(*ragdoll) : nullptr)
        if (auto* body = hips->GetComponent<engine::Rigidbody>()) Push(body, kBodyPush, kBodyPush, Vec3::zero());
    return true;
}

void AnimationController::PullRagdollSeam(engine::Transform& hips) {
    // A lying ragdoll stays down while it is pulled.
    if (auto* wakeUp = hips.GetComponentInParent<Game::Combat::RagdollWakeUper>())
        wakeUp->SetRagdollWakeUpStatus(false);
}

// Cars lose their brakes and motorbikes drop their riders when the vehicles land.
void AnimationController::PullVehicleSeam(engine::Rigidbody& body) { (void)body; }

}  // namespace Game::Character::CharacterController
