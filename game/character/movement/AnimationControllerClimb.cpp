// The body controller's obstacle vault and wall climbing: the vault over a
// low or medium obstacle in front on the jump input, the climb up a wall the
// wall sensors see, the move over the top edge, the jump off the wall and
// the turn to face the wall on every contact.
#include <cmath>
#include <limits>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/tweens/Tween.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/ClimbingSensors.h"
#include "game/character/rope/Rope.h"
#include "game/character/rope/Swing.h"

namespace Game::Character::CharacterController {

using engine::Quat;
using engine::Time;
using engine::Vec3;

namespace {

// GenerateAnimatorHashes hashes the same two names into ClimbLowHash and ClimbMediumHash; a
// renamed parameter has to change in both places.
constexpr const char* kClimbLow = "ClimbLow";
constexpr const char* kClimbMedium = "ClimbMedium";
constexpr float kOverEdgeForward = 1.f / 1.5f;  // m past the upper sensor
constexpr float kJumpOffTurnTime = 0.02f;       // of the step time
// Between two unit normals this is an angle of about 37 degrees.
constexpr float kReverseTurnDot = 0.8f;

}  // namespace

// A vault starts only from the ground with no rope in use. Obstacle is not among the accepted
// states, so holding jump cannot restart a vault under way.
bool AnimationController::CanClimb() const {
    if (!input.jump || ropeIsActive || !AnimOnGround) return false;
    return animState == AnimState::Move || animState == AnimState::MoveAim || animState == AnimState::GetInOutVehicle;
}

void AnimationController::CheckForObstacles() {
    if (!CanClimb()) return;
    engine::Transform& self = transform();
    obstacle = ObstacleHelper::FindObstacle(self.position(), self.forward(), MaxmaxHeightObstacle, MaxmaxHeightObstacle,
                                            ObstaclesLayerMask);
    const bool low = obstacle.Type == ObstacleType::ObstacleLow;
    // Any other result leaves the state machine untouched, though the obstacle field has already
    // been overwritten.
    if (!low && obstacle.Type != ObstacleType::ObstacleMedium) return;
    animState = AnimState::Obstacle;
    climbTrigger = true;
    startClimbEvent = false;
    climbVelocity = low ? advancedSettings.climbVelocityLow : advancedSettings.climbVelocityMedium;
    climbTriggerHash = engine::StringToHash(low ? kClimbLow : kClimbMedium);
    // SmoothDamp carries its speed from step to step in this field; zeroing it keeps the previous
    // vault's speed out of this one.
    obstacleVelocity = Vec3::zero();
    Vec3 facing = -obstacle.WallNormal;
    facing.y = 0.f;
    // Only the heading towards the wall is wanted, so height was dropped: a normal of (0, 0, -1)
    // gives a facing of (0, 0, 1) and yaw 0. A purely vertical normal leaves no heading, and the
    // current yaw is kept.
    const float yaw = facing.sqrMagnitude() > 0.f ? Quat::LookRotation(facing.normalized()).eulerAngles().y
                                                  : self.eulerAngles().y;
    engine::Tween::Rotate(self, {0.f, yaw, 0.f}, kVaultTurnTime);
    // Drops a timer left from an earlier vault, so this one gets its full time.
    CancelInvoke("VaultTimeOut");
    Invoke("VaultTimeOut", kVaultTimeout);
}

// Gravity and the collider go off so that VaultMotion can carry the body over the obstacle without
// being pulled down or blocked. ClimbEnd restores both and has to follow.
void AnimationController::ClimbStart() {
    startClimbEvent = true;
    SetGravity(false);
    if (engine::Collider* c = coll.get()) c->SetEnabled(false);
}

void AnimationController::ClimbEnd() {
    // Otherwise the timer could fire during a later vault and end it early.
    CancelInvoke("VaultTimeOut");
    startClimbEvent = false;
    animState = defAnimState;
    SetGravity(true);
    if (engine::Collider* c = coll.get()) c->SetEnabled(true);
}

// Invoked by name, so the string in CheckForObstacles has to change with the method. It is the
// fallback that gives back gravity and the collider when no end arrives.
void AnimationController::VaultTimeOut() {
    if (animState != AnimState::Obstacle && !startClimbEvent) return;
    engine::Log::Warning("{}: the vault's end never came; it ends after {} s", gameObject().name, kVaultTimeout);
    ClimbEnd();
}

// The guard makes repeated calls harmless: outside a vault, for instance in WallClimb, ClimbEnd
// would switch gravity on and overwrite the state.
void AnimationController::EndVault() {
    if (animState == AnimState::Obstacle || startClimbEvent) ClimbEnd();
}

void AnimationController::VaultMotion() {
    engine::Rigidbody* body = rbody.get();
    const float dt = Time::deltaTime();
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!body || !(dt > 0.f)) return;
    const Vec3 goal = obstacle.WallPoint + Vec3::up() * kVaultTopLift;
    // The smoothing time is a number of steps, so a larger climbVelocity makes the vault slower: a
    // step of 0.02 s and a value of 10 give 0.2 s.
    const Vec3 pos = engine::Mathf::SmoothDamp(transform().position(), goal, obstacleVelocity, dt * climbVelocity,
                                               std::numeric_limits<float>::infinity(), dt);
    body->SetPosition(pos);
    // The next step starts from the transform's position, so it is moved along with the body.
    transform().SetPosition(pos);
}

void AnimationController::ClimbingMotion() {
    engine::Rigidbody* body = rbody.get();
    engine::Animator* anim = MainAnimator.get();
    if (!body || !anim) return;
    engine::Transform& frame = body->transform();
    const Vec3 v = frame.InverseTransformDirection(anim->velocity());
    // Sideways and vertical speed come from the animation, while the forward part is replaced by a
    // constant push towards the wall. FaceWall's reverseTurn drops that push where contact normals
    // diverge.
    const Vec3 local{v.x, v.y, reverseTurn ? 0.f : ClimbingForwardSpeed};
    body->SetVelocity(frame.TransformDirection(local) * kClimbVelocityMult);
}

void AnimationController::CheckClimbSensors() {
    bool shouldClimbToTop = false;
    if (auto* sensors = climbingSensors.get()) {
        bool seen = false;
        sensors->CheckWall(seen, shouldClimbToTop);
        // Without sensors _hasWall keeps its earlier value.
        SetHasWall(seen);
    }
    engine::Rigidbody* body = rbody.get();
    if (!body) return;
    // A body still rising with jump held is not caught by the wall, which leaves room for a jump
    // to get away from it.
    if (input.jump && _hasWall && body->velocity().y > 0.f) return;
    // The flag blocks both a second move over the edge and a new attachment below until
    // TweeningFalseDelay is due.
    if (shouldClimbToTop && animState == AnimState::WallClimb && !tweening) {
        tweening = true;
        Invoke("TweeningFalseDelay", kOverEdgeRearm);
        const Game::Character::ClimbingSensors* sensors = climbingSensors.get();
        const engine::Transform* top = sensors ? sensors->TopPoint.get() : nullptr;
        // Computed in the body's local space and converted below: a top point at (0, 2, 0) gives
        // roughly (0, 2, 0.67). Without a top point the move is forward only.
        const Vec3 local = (top ? top->localPosition() : Vec3::zero()) + Vec3::forward() * kOverEdgeForward;
        engine::Transform& frame = body->transform();
        engine::Tween::Move(frame, frame.TransformPoint(local), kOverEdgeTime);
        return;
    }
    if (!_hasWall || tweening || input.jump) return;
    if (ropeState == RopeShootState::FlyStarting || swingState == SwingShootState::FlyStarting) return;
    ropeState = RopeShootState::Default;
    swingState = SwingShootState::Default;
    animState = AnimState::WallClimb;
    SetGravity(false);
    if (AnimOnGround) body->SetPosition(body->position() + Vec3::up() * kWallLift);
    // On the wall the raw move input takes the place of strafe and forward, and UpdateAnimator
    // feeds both to the animator.
    strafeAmount = input.inputMove.x;
    forwardAmount = input.inputMove.y;
    // On the wall the rope is put away and a drawn swing line let go.
    if (RopeNamespace::Rope* r = rope.get(); r && r->RopeEnabled()) r->Disable();
    Game::Character::Swing* s = swing.get();
    const engine::LineRenderer* line = s ? s->lineRenderer.get() : nullptr;
    // This method runs again during the climb, so the check keeps the cooldown from restarting on
    // each step when no swing is in use.
    if (s && (s->joint.get() || (line && line->positionCount() > 0))) {
        cooldownStartTime = engine::Time::time();
        ropeIsActive = false;
        s->StopSwing();
    }
}

void AnimationController::WallClimbCheck() {
    // Has to come first, since the checks below use the state and _hasWall it updates.
    CheckClimbSensors();
    if (animState != AnimState::WallClimb) return;
    // A zero normal means FaceWall has found no climbable contact, so there is no direction to
    // push off in.
    if (input.jump && !(WallNormal == Vec3::zero())) {
        JumpOffTheWall();
        return;
    }
    if (AnimOnGround || !_hasWall) animState = AnimState::Move;
}

void AnimationController::JumpOffTheWall() {
    animState = defAnimState;
    if (auto* sensors = climbingSensors.get()) sensors->DisableSensorsForJumpOffTheWall();
    if (auto* body = rbody.get()) body->AddForce(WallNormal * JumpOffTheWallForce, engine::ForceMode::Impulse);
    const Vec3 e = transform().eulerAngles();
    engine::Tween::Rotate(transform(), {e.x, e.y + kJumpOffTurn, e.z}, Time::deltaTime() * kJumpOffTurnTime);
}

// For a unit normal the dot product is the cosine of its angle to up: 0 for an upright wall, 1 for
// a floor, and fabs treats a ceiling the same. With a limit of 0.3, a normal 80 degrees from up
// (0.17) passes and one at 60 degrees (0.5) does not.
bool AnimationController::IsClimbAngle(Vec3 normal) const {
    return std::fabs(Vec3::Dot(normal, Vec3::up())) < climbDotParameter;
}

void AnimationController::FaceWall(const engine::Collision& contact) {
    if (animState != AnimState::WallClimb) return;
    WallNormal = Vec3::zero();
    reverseTurn = false;
    for (const engine::ContactPoint& p : contact.contacts) {
        // Compares with the normals summed so far, so it has to precede the addition below. Once
        // set, reverseTurn stays set for the rest of this collision.
        if (!reverseTurn && !(WallNormal == Vec3::zero())) reverseTurn = Vec3::Dot(WallNormal, p.normal) < kReverseTurnDot;
        if (IsClimbAngle(p.normal)) WallNormal += p.normal;
    }
    if (WallNormal == Vec3::zero() || !_hasWall) return;
    // Normalising the sum gives a middle direction at a corner: (1, 0, 0) and (0, 0, 1) become
    // about (0.71, 0, 0.71).
    WallNormal = WallNormal.normalized();
    const Quat facing = Quat::LookRotation(-WallNormal, Vec3::up());
    if (engine::Rigidbody* body = rbody.get()) {
        // Transform and body get the same rotation, so ClimbingMotion, which works in the
        // transform's frame, agrees with the physics body.
        body->transform().SetRotation(facing);
        body->SetRotation(facing);
    }
}

}  // namespace Game::Character::CharacterController
