/*
 * Moves a humanoid NPC by script, with its rigidbody kept kinematic. Init takes the animator,
 * rigidbody and main collider from a BaseNPC; DeInit restores the collider material and root
 * motion setting and drops the references. In between, Move turns one input into rotation, ground
 * state, velocity, animator parameters and finally a position, each step reading fields the
 * earlier ones left. The ForceGet parameter links three parts: StartInCar sets it, CantMove
 * reports it and ForceGetOutReset clears it.
 */
#include "game/combat/enemy/smart/SmartHumanoidAnimationController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/Preferences.h"

namespace Game::Enemy {

using engine::Vec3;

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr int kMissionGameMode = 2;

struct Hashes {
    int forward = engine::StringToHash("Forward");
    int turn = engine::StringToHash("Turn");
    int strafe = engine::StringToHash("Strafe");
    int strafeDir = engine::StringToHash("StrafeDir");
    int isMoving = engine::StringToHash("IsMoving");
    int onGround = engine::StringToHash("OnGround");
    int doMelee = engine::StringToHash("DoMelee");
    int doSmash = engine::StringToHash("DoSmash");
    int melee = engine::StringToHash("Melee");
    int meleeWeaponType = engine::StringToHash("MeleeWeaponType");
    int rangedWeaponType = engine::StringToHash("RangedWeaponType");
    int rangedWeaponShoot = engine::StringToHash("RangedWeaponShoot");
    int rangedWeaponRecharge = engine::StringToHash("RangedWeaponRecharge");
    int vehicleType = engine::StringToHash("VehicleType");
    int forceGet = engine::StringToHash("ForceGet");
    int deadInCar = engine::StringToHash("DeadInCar");
    int startInCar = engine::StringToHash("StartInCar");
};
// The names are hashed once, on the first call, so the updates that run with each Move don't hash
// strings again.
const Hashes& H() {
    static const Hashes h;
    return h;
}

// One NaN or infinity written to the transform would carry over into every later position, so
// vectors are tested before they are used.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void SmartHumanoidAnimationController::Init(BaseNPC* npc) {
    if (!npc) return;
    rootTransform = engine::Ref<engine::Transform>(&npc->transform());
    animator = npc->NPCAnimator;
    rigidBody = npc->NPCRigidbody;
    engine::Collider* main = npc->StatusNpc ? npc->StatusNpc->MainCollider.get() : nullptr;
    // Without a status object or a main collider set on it, the capsule on the NPC's own object
    // stands in; the result may still be null, and the users of mainCollider test for that.
    if (!main) main = npc->GetComponent<engine::CapsuleCollider>();
    mainCollider = engine::Ref<engine::Collider>(main);
    // Kept because SetFriction swaps the material while this controller runs; DeInit puts this one
    // back.
    if (engine::Collider* c = mainCollider.get()) colliderMaterial_ = c->sharedMaterial();
    if (engine::Rigidbody* rb = rigidBody.get()) rb->SetIsKinematic(true);
    if (engine::Animator* a = animator.get()) {
        animatorHadRootMotion_ = a->applyRootMotion;
        // Move reads the animator's deltas and applies them itself, so the animator must not move
        // the body as well.
        a->applyRootMotion = false;
    }
    isRobot_ = npc->gameObject().tag == "Robot";
    velocity = {};
    // A point straight ahead, so LookAtPass has a sensible target before the first Move supplies
    // one.
    lookPos = npc->transform().position() + npc->transform().forward();
    turnAmount = forwardAmount = strafeAmount = 0.f;
    // Starting as grounded also means the first GroundCheck doesn't report a landing through
    // OnFallImpactCallback.
    onGround = true;  // it stood on its quiet controller
    groundHitCount = 0;
    currentInput = {};
    inited_ = true;
}

void SmartHumanoidAnimationController::DeInit() {
    if (!inited_) return;
    inited_ = false;
    if (engine::Collider* c = mainCollider.get()) c->SetSharedMaterial(colliderMaterial_);
    if (engine::Animator* a = animator.get()) {
        a->applyRootMotion = animatorHadRootMotion_;
        // The parameters are cleared so that whatever drives this animator next doesn't inherit a
        // walk, a strafe or a swing.
        if (a->isInitialized()) {
            a->SetFloat(H().forward, 0.f);
            a->SetFloat(H().turn, 0.f);
            a->SetBool(H().isMoving, false);
            a->SetBool(H().doMelee, false);
            a->SetBool(H().strafe, false);
        }
    }
    animator.reset();
    rigidBody.reset();
    mainCollider.reset();
    rootTransform.reset();
    LookTarget.reset();
    groundHitCount = 0;
    for (engine::RaycastHit& h : groundHits) h = {};
}

// True while ForceGet is set, that is from a forced StartInCar until ForceGetOutReset clears it.
// Without a ready animator movement counts as allowed.
bool SmartHumanoidAnimationController::CantMove() const {
    const engine::Animator* a = animator.get();
    return a && a->isInitialized() && a->GetBool(H().forceGet);
}

// The order matters: amounts are worked out first, then the turn, then the ground test, since
// friction, velocity and the animator all depend on onGround. The position is written last, in
// MoveBody, from the velocity chosen on the way.
void SmartHumanoidAnimationController::Move(const Input& input) {
    engine::Transform* body = rootTransform.get();
    engine::Rigidbody* rb = rigidBody.get();
    if (!inited_ || !body) return;
    if (rb && !rb->isKinematic()) rb->SetIsKinematic(true);  // the motor carries the body
    currentInput = input;
    lookPos = input.LookPos;

    // In body space x is sideways and z is ahead. A move straight to the right gives (1, 0, 0), so
    // forward is 0 and the turn is atan2(1, 0), about 1.57 radians.
    Vec3 local = body->InverseTransformDirection(input.CamMove);
    if (!Finite(local)) local = {};
    strafeAmount = local.x;
    forwardAmount = local.z;
    turnAmount = (std::abs(local.x) > 0.f || std::abs(local.z) > 0.f) ? std::atan2(local.x, local.z) : 0.f;
    // While aiming, the raw input drives walking and strafing, so the NPC can sidestep without
    // facing its direction of travel.
    if (input.AttackState.Aim) {
        forwardAmount = input.InputMove.y;
        strafeAmount = input.InputMove.x;
    }
    // TurnTowardsLook only adds to turnAmount; ApplyExtraTurnRotation then spends it, so the two
    // can't be swapped.
    TurnTowardsLook();
    ApplyExtraTurnRotation();
    GroundCheck();
    SetFriction();
    if (onGround) {
        // Cleared only after GroundCheck, which still needs the falling speed for the landing
        // callback.
        velocity.y = 0.f;
        if (input.CamMove.sqrMagnitude() <= 0.f) velocity.x = velocity.z = 0.f;
    } else {
        HandleAirborneVelocities();
    }
    UpdateAnimator();

    const float dt = engine::Time::deltaTime();
    engine::Animator* a = animator.get();
    // Clips that carry no movement leave a zero delta; the body is then moved by
    // SpeedWithoutRootMotion instead.
    const bool rootMotion = a && a->isInitialized() && a->deltaPosition().sqrMagnitude() > 0.f;
    if (onGround && !rootMotion && dt > 0.f) {
        const Vec3 move = input.AttackState.Aim
                              ? body->forward() * forwardAmount + body->right() * strafeAmount
                              : Vec3{input.CamMove.x, 0.f, input.CamMove.z};
        if (Finite(move)) {
            velocity.x = move.x * SpeedWithoutRootMotion;
            velocity.z = move.z * SpeedWithoutRootMotion;
        }
    }
    if (onGround && rootMotion && dt > 0.f) {
        const Vec3 delta = a->deltaPosition();
        if (Finite(delta)) {
            // The step is turned into a speed because MoveBody multiplies by dt again: 0.1 units
            // in 0.02 s with a multiplier of 1 gives 5 units per second. Root motion thus meets
            // the same obstacle test as scripted movement.
            const Vec3 v = delta * MoveSpeedMultiplier / dt;
            velocity.x = v.x;
            velocity.z = v.z;
            velocity.y = 0.f;
        }
        const engine::Quat turn = a->deltaRotation();
        Vec3 f = turn * body->forward();
        // Only the heading of the animated turn is kept, so a clip can't tilt the body. A facing
        // that is nearly vertical has no heading and is skipped.
        f.y = 0.f;
        if (f.sqrMagnitude() > 1e-6f && Finite(f)) body->SetForward(f.normalized());
    }
    if (!Finite(velocity)) velocity = {};
    MoveBody(dt);
}

// A mask of 0 would hit nothing, so it is taken as not set and the default raycast layers are
// used.
uint32_t SmartHumanoidAnimationController::GroundMask() const {
    return GroundLayerMask != 0 ? GroundLayerMask : engine::kDefaultRaycastLayers;
}

void SmartHumanoidAnimationController::MoveBody(float dt) {
    engine::Transform* body = rootTransform.get();
    if (dt <= 0.f || !body) return;
    // Gravity has to be added by hand, as a kinematic body doesn't receive it from the physics
    // engine.
    if (!onGround) velocity.y += engine::Physics::gravity().y * GravityMultiplier * dt;
    const Vec3 p = body->position();
    Vec3 flat{velocity.x * dt, 0.f, velocity.z * dt};
    const float along = flat.magnitude();
    if (along > 1e-6f) {
        // Slide along what stands in the way instead of passing through it.
        const Vec3 dir = flat / along;
        engine::RaycastHit hit;
        if (engine::Physics::SphereCast(p + Vec3::up() * kBodyCastHeight, kBodyCastRadius, dir, hit,
                                        along + kBodyCastRadius, GroundMask(), engine::QueryTriggers::Ignore)) {
            // The normal is flattened so that a sloped face only deflects the step sideways;
            // floors and ceilings, whose flat part is almost zero, don't stop it.
            Vec3 n{hit.normal.x, 0.f, hit.normal.z};
            if (n.sqrMagnitude() > 1e-6f) {
                n = n.normalized();
                const float into = Vec3::Dot(flat, n);
                // Takes away only the part of the step that goes into the wall. A step of (0.3, 0,
                // 0.4) against a normal of (0, 0, -1) gives into = -0.4 and leaves (0.3, 0, 0). A
                // positive value means moving away, so nothing is removed.
                if (into < 0.f) flat = flat - n * into;
                // The velocity follows the shortened step, so the speed into the wall isn't
                // carried to the next call.
                velocity.x = flat.x / dt;
                velocity.z = flat.z / dt;
            }
        }
    }
    float dy = velocity.y * dt;
    // The ray starts kGroundRayLift above the feet and reaches exactly as far as this fall, so a
    // fast drop can't pass through the floor. With the feet at 2, dy = -0.5 and ground at 1.8, dy
    // becomes -0.2.
    if (dy < 0.f) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(p + Vec3::up() * kGroundRayLift, Vec3::down(), hit, kGroundRayLift - dy,
                                     GroundMask(), engine::QueryTriggers::Ignore))
            dy = std::max(dy, hit.point.y - p.y);
    }
    const Vec3 next = p + flat + Vec3{0.f, dy, 0.f};
    if (Finite(next)) body->SetPosition(next);
}

void SmartHumanoidAnimationController::TurnTowardsLook() {
    // Turns a standing NPC towards its look point; once it walks forward or back, the movement
    // direction alone decides the turn.
    if (std::abs(forwardAmount) >= 0.01f) return;
    engine::Transform* body = rootTransform.get();
    Vec3 to = body->InverseTransformPoint(lookPos);
    // Height is ignored because only the heading matters. A look point right above or below the
    // body gives no direction and is skipped.
    to.y = 0.f;
    if (to.sqrMagnitude() < 1e-6f || !Finite(to)) return;
    const float angle = std::atan2(to.x, to.z) * kRadToDeg;
    // The angle is in degrees and scaled down: 90 degrees at an AutoTurnSpeed of 2 would add 0.18.
    // Angles within the threshold are left alone.
    if (std::abs(angle) > AutoTurnThresholdAngle) turnAmount += angle * AutoTurnSpeed * 0.001f;
}

void SmartHumanoidAnimationController::ApplyExtraTurnRotation() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0.f || !std::isfinite(turnAmount)) return;
    // Blends the turning speed by forward movement: with 180 standing and 360 moving, a
    // forwardAmount of 0.5 gives 270. Walking backwards counts as standing.
    const float t = std::clamp(std::max(forwardAmount, 0.f), 0.f, 1.f);
    const float speed = StationaryTurnSpeed + (MovingTurnSpeed - StationaryTurnSpeed) * t;
    engine::Transform* body = rootTransform.get();
    body->SetRotation(engine::Quat::AngleAxis(turnAmount * dt * speed, Vec3::up()) * body->rotation());
}

void SmartHumanoidAnimationController::GroundCheck() {
    engine::Transform* body = rootTransform.get();
    engine::Rigidbody* rb = rigidBody.get();
    (void)rb;
    // Remembered so that the end of the method can tell a landing from standing on.
    const bool wasOnGround = onGround;
    if (velocity.y >= kRisingSpeed) return;  // rising: the flag stays
    onGround = false;
    // Lifted above the feet, so the ray still meets the ground when the feet have sunk slightly
    // below its surface.
    const Vec3 origin = body->position() + Vec3::up() * kGroundRayLift;
    // Triggers never count as ground: the ray leaves them out, so sensors
    // crossing it can't fill the buffer ahead of the ground, and the query
    // needn't wait for the world to place the triggers that moved.
    groundHitCount = engine::Physics::RaycastNonAlloc(origin, Vec3::down(), groundHits, kGroundRayLength,
                                                      GroundMask(), engine::QueryTriggers::Ignore);
    // The first usable hit settles the matter and ends the loop; a hit whose collider no longer
    // exists is passed over.
    for (int i = 0; i < groundHitCount; ++i) {
        const engine::RaycastHit& hit = groundHits[size_t(i)];
        const engine::Collider* c = hit.collider.get();
        if (!c || c->isTrigger()) continue;
        onGround = true;
        // With an obstacle close in front the body isn't pulled to the ground point, though it
        // still counts as grounded.
        const bool blockedAhead = engine::Physics::Raycast(origin, body->forward(), kStickyObstacleRange,
                                                          GroundMask(), engine::QueryTriggers::Ignore);
        if (velocity.y <= 0.f && !blockedAhead) {
            const float dt = engine::Time::deltaTime();
            const Vec3 p = body->position();
            const Vec3 to = hit.point - p;
            const float d = to.magnitude();
            const float step = GroundStickyEffect * dt;
            // Pulls the feet to the ground by at most one step: at a distance of 0.5 and a step of
            // 0.1 the body covers a fifth of the way, and within one step it lands exactly on the
            // point. The lower limit on d avoids dividing by zero.
            if (d > 1e-6f && step > 0.f) body->SetPosition(d <= step ? hit.point : p + to * (step / d));
            Vec3 f = body->forward();
            f.y = 0.f;
            if (f.sqrMagnitude() > 1e-6f) body->SetForward(f.normalized());
        }
        break;
    }
    // Runs on the change from air to ground only, with the falling speed as a positive number.
    if (!wasOnGround && onGround && OnFallImpactCallback) OnFallImpactCallback(std::abs(velocity.y));
}

void SmartHumanoidAnimationController::SetFriction() {
    engine::Collider* c = mainCollider.get();
    if (!c) return;
    // The limit is the smallest normal float, so in practice only a zero input counts as standing
    // still. High friction is used then, and only on the ground; moving or airborne bodies get the
    // zero friction material.
    const bool still = currentInput.CamMove.magnitude() < std::numeric_limits<float>::min();
    const engine::PhysicMaterial& want = onGround && still ? HighFrictionMaterial : ZeroFrictionMaterial;
    // Compared first, so the collider is written only when the material really changes.
    if (c->sharedMaterial().name != want.name || c->sharedMaterial().dynamicFriction != want.dynamicFriction ||
        c->sharedMaterial().staticFriction != want.staticFriction)
        c->SetSharedMaterial(want);
}

void SmartHumanoidAnimationController::HandleAirborneVelocities() {
    const float dt = engine::Time::deltaTime();
    const Vec3 air = currentInput.CamMove * AirSpeed;
    // The share of the gap closed in this call: an AirControl of 2 over 0.1 s gives 0.2, taking
    // velocity.x from 0 to 1 when the target is 5. The cap at 1 keeps a long frame from
    // overshooting. Vertical speed is left to MoveBody.
    const float k = std::min(AirControl * dt, 1.f);
    velocity.x += (air.x - velocity.x) * k;
    velocity.z += (air.z - velocity.z) * k;
}

void SmartHumanoidAnimationController::UpdateAnimator() {
    engine::Animator* a = animator.get();
    if (!a || !a->isInitialized()) return;
    const float dt = engine::Time::deltaTime();
    const Character::AttackState& s = currentInput.AttackState;
    const Hashes& h = H();
    a->SetBool(h.strafe, s.Aim);
    a->SetFloat(h.strafeDir, strafeAmount);
    a->SetFloat(h.forward, forwardAmount, 0.1f, dt);
    a->SetBool(h.isMoving, std::abs(strafeAmount) >= 0.1f || std::abs(forwardAmount) > 0.1f);
    // While aiming the turn parameter keeps its last value, as the strafe parameters describe the
    // movement then.
    if (!s.Aim) a->SetFloat(h.turn, turnAmount, 0.1f, dt);
    a->SetBool(h.onGround, onGround);
    // In the air the weapon and melee parameters and the playback speed stay as they were on the
    // ground.
    if (!onGround) return;
    a->speed = AnimSpeedMultiplier;
    // Cleared on each grounded update and set again below only while an attack state is present,
    // so a swing ends with its input.
    a->SetBool(h.doMelee, false);
    if (isRobot_) a->SetBool(h.doSmash, false);
    if (s.MeleeAttackState == Character::MeleeAttackState::None) {
        a->SetInteger(h.rangedWeaponType, int(s.RangedWeaponType));
        a->SetBool(h.rangedWeaponShoot, s.RangedAttackState == Character::RangedAttackState::Shoot);
        a->SetBool(h.rangedWeaponRecharge, s.RangedAttackState == Character::RangedAttackState::Recharge);
    } else {
        a->SetBool(h.doMelee, true);
        if (isRobot_ && SmashPrefab && NothingAheadForSmash()) a->SetBool(h.doSmash, true);
        a->SetInteger(h.melee, int(s.MeleeAttackState));
        a->SetInteger(h.meleeWeaponType, int(s.MeleeWeaponType));
    }
}

// Only a root object tagged "Robot" or "Player" within range holds the smash back; a wall or other
// object still returns true. The tag is read at the root because the collider hit may sit on a
// child part.
bool SmartHumanoidAnimationController::NothingAheadForSmash() const {
    const engine::Transform* body = rootTransform.get();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(body->position() + Vec3::up() * kSmashRayHeight, body->forward(), hit,
                                  kSmashClearRange, engine::kDefaultRaycastLayers, engine::QueryTriggers::Ignore))
        return true;
    const engine::Collider* c = hit.collider.get();
    if (!c) return true;
    const std::string& tag = c->transform().root().gameObject().tag;
    return tag != "Robot" && tag != "Player";
}

void SmartHumanoidAnimationController::LookAtPass() {
    engine::Animator* a = animator.get();
    if (!inited_ || !a || !a->isInitialized()) return;
    if (::Preferences::Instance().GameMode() == kMissionGameMode) return;
    const auto& w = LookAtWeights;
    a->SetLookAtWeight(w.weight, w.bodyWeight, w.headWeight, w.eyesWeight, w.clampWeight);
    // An assigned LookTarget takes precedence over the look point from the last input.
    a->SetLookAtPosition(LookTarget ? LookTarget->position() : lookPos);
}

void SmartHumanoidAnimationController::StartInCar(Vehicle::VehicleType vehicleType, bool force, bool driverDead) {
    engine::Animator* a = animator.get();
    if (!a || !a->isInitialized()) return;
    a->SetInteger(H().vehicleType, int(vehicleType));
    // With force set, CantMove reports true from here on until the reset behaviour clears the
    // parameter.
    a->SetBool(H().forceGet, force);
    a->SetBool(H().deadInCar, driverDead);
    a->SetTrigger(H().startInCar);
}

void SmartHumanoidAnimationController::Smash(Character::HitEntity* owner, engine::GameObject* ignored) {
    engine::GameObject* prefab = SmashPrefab.get();
    const engine::Transform* body = rootTransform.get();
    if (!prefab || !body) return;
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!pools) return;
    engine::GameObject* wave = nullptr;
    try {
        // The shock wave appears one unit ahead of the body and faces the same way.
        wave = pools->GetFromPool(prefab, body->position() + body->forward(), body->rotation());
    } catch (const engine::GameError& e) {
        // A pool that can't supply the wave costs only this smash: the error is logged and the NPC
        // carries on.
        engine::Log::Error("Smash: {}", e.what());
        return;
    }
    auto* explosion = wave ? wave->GetComponent<Weapons::Explosion>() : nullptr;
    if (!explosion) {
        engine::Log::Error("Smash: the shock wave '{}' has no Explosion", prefab->name);
        // An object that can't explode goes straight back, as nothing else here would return it to
        // the pool.
        if (wave) pools->ReturnToPool(wave);
        return;
    }
    std::vector<engine::GameObject*> skip;
    if (ignored) skip.push_back(ignored);
    explosion->Init(owner, skip);
}

// ---- ForceGetOutReset ----

void ForceGetOutReset::OnStateMachineEnter(engine::Animator&, int) { reseted = false; }

// Deliberately leaves reseted alone: it is rearmed on entering the state machine, so passing
// between states inside it doesn't allow a second reset.
void ForceGetOutReset::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {}

void ForceGetOutReset::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) {
    // Waits until the state has nearly finished, so ForceGet holds the NPC through most of the
    // animation; the flag then keeps later updates from clearing the parameter again.
    if (info.normalizedTime > 0.9f && !reseted) {
        animator.SetBool(H().forceGet, false);
        reseted = true;
    }
}

void ForceGetOutReset::Register() {
    if (!engine::StateMachineBehaviours::Has("ForceGetOutReset"))
        engine::StateMachineBehaviours::Register<ForceGetOutReset>("ForceGetOutReset");
}

}  // namespace Game::Enemy
