// The body controller's animator feed: the parameter hashes, the per-step
// feed of the animator (step 11 of Move), the hand-off of melee attacks to
// the animator with the ground smash, and the predicates melee combat asks.
//
// Rules:
// - Without an initialised animator only the instant snap runs; no
//   parameter is written.
// - "Die" and "Reset" never stay armed together: firing one resets the other.
// - "DoMelee" raised by an attack is cleared exactly once when the attack
//   state returns to None; the crosshair shows again the step after.
// - The probe for a robot in front skips the character's own colliders.
#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/powers/RobotPowers.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/targets/TargetManager.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Character::CharacterController {

using engine::StringToHash;
using engine::Time;
using engine::Vec3;

namespace {

// These three parameters are addressed by name and have no hash member, so GenerateAnimatorHashes
// does not cover them. The spelling, including the space in "Barrel Skill", has to match the
// animator's parameter.
constexpr const char* kPowerSkill = "PowerSkill";
constexpr const char* kBarrelSkill = "Barrel Skill";
constexpr const char* kDoSmash = "DoSmash";

// Without a target manager the request is dropped, not remembered. UpdateAnimator makes up for
// that by repeating the call while the attack, or the pause between attacks, lasts.
void SetCrosshairHidden(bool hidden) {
    if (auto* targets = Combat::TargetManager::TryInstance()) targets->HideCrosshair = hidden;
}

void ShowOnly(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

// Fills the hash members that the other methods pass to the animator, so it has to run before the
// first feed. The member names do not always match the parameter: SwingFlyHash stands for
// "ShootSwingFly" and InstantSnapHash for "InstantSnapMove".
void AnimationController::GenerateAnimatorHashes() {
    ForwardHash = StringToHash("Forward");
    StaminaHash = StringToHash("Stamina");
    TurnHash = StringToHash("Turn");
    CrouchHash = StringToHash("Crouch");
    InstantSnapHash = StringToHash("InstantSnapMove");
    DodgeHash = StringToHash("Dodge");
    SpecialJumpHash = StringToHash("SpecialJump");
    InstantSnapDistanceHash = StringToHash("InstantSnapDistance");
    OnGroundHash = StringToHash("OnGround");
    JumpHash = StringToHash("Jump");
    JumpLegHash = StringToHash("JumpLeg");
    StrafeHash = StringToHash("Strafe");
    StrafeDirHash = StringToHash("StrafeDir");
    SprintHash = StringToHash("Sprint");
    ResetHash = StringToHash("Reset");
    DieHash = StringToHash("Die");
    ClimbLowHash = StringToHash("ClimbLow");
    ClimbMediumHash = StringToHash("ClimbMedium");
    ClimbHighHash = StringToHash("ClimbHigh");
    DoMeleeHash = StringToHash("DoMelee");
    MeleeHash = StringToHash("Melee");
    MeleeWeaponTypeHash = StringToHash("MeleeWeaponType");
    MeleeWeaponAttackSpeedHash = StringToHash("MeleeWeaponAttackSpeed");
    RangedWeaponTypeHash = StringToHash("RangedWeaponType");
    RangedWeaponShootHash = StringToHash("RangedWeaponShoot");
    RangedWeaponRechargeHash = StringToHash("RangedWeaponRecharge");
    GetInVehicleHash = StringToHash("GetIn");
    GetOutVehicleHash = StringToHash("GetOut");
    JumpOutVehicleHash = StringToHash("JumpOut");
    ForceGetVehicleHash = StringToHash("ForceGet");
    VehicleTypeHash = StringToHash("VehicleType");
    CharacterLeftFromVehicleHash = StringToHash("CharacterLeftFromVehicle");
    StartInCarHash = StringToHash("StartInCar");
    DeadInCarHash = StringToHash("DeadInCar");
    IsMovingHash = StringToHash("IsMoving");
    NearWallHash = StringToHash("NearWall");
    IsOnWaterHash = StringToHash("IsOnWater");
    ShootRopeFlyHash = StringToHash("ShootRopeFly");
    ShootRopeDragHash = StringToHash("ShootRopeDrag");
    UseSuperheroLandingsHash = StringToHash("UseSuperheroLandings");
    FlyingHash = StringToHash("Flying");
    RopeFailHash = StringToHash("RopeFail");
    GlidingHash = StringToHash("Gliding");
    IsFlyingHash = StringToHash("IsFlying");
    GroundedSpeedMultiplierHash = StringToHash("GroundedSpeedMultiplier");
    SwingFlyHash = StringToHash("ShootSwingFly");
    SwingDragHash = StringToHash("ShootSwingDrag");
    SwingFailHash = StringToHash("SwingFail");
}

// Pushes the controller's current state into the animator, one parameter after another. It also
// changes the controller: it consumes climbTrigger, keeps meleePerformed in step with DoMelee, and
// decides useIKLook, so a second call in one step is not neutral.
void AnimationController::UpdateAnimator() {
    // 1. The instant snap.
    if (input.instantSnap && Time::time() - startTime > flyStartDelay && !PowerSkillPlaying()) InstantMoveNow(true);
    // Stands outside the condition above, so it runs on steps without new snap input too.
    InstantMoveStep();

    // 2.
    engine::Animator* anim = MainAnimator.get();
    // When this returns, climbTrigger and meleePerformed keep their values, so a pending vault
    // trigger is still fired on the first step with a ready animator.
    if (!anim || !anim->isInitialized()) return;
    // Null for a character that is not the player; the stamina, water effect, camera and
    // transformer blocks below are then skipped.
    Player* hero = isPlayer ? player.get() : nullptr;
    const bool swimming = PlayerIsSwiming();
    const float dt = Time::deltaTime();

    // 3.-5.
    anim->SetBool(FlyingHash, ropeState == RopeShootState::FlyStarting || ropeState == RopeShootState::Flying ||
                                  swingState == SwingShootState::FlyStarting || swingState == SwingShootState::Flying);
    // Dodge and the two skills are read back from the animator, not from controller fields, so
    // whoever sets those parameters also switches root motion from the next feed on.
    anim->applyRootMotion = AnimOnGround || IsSuperFlying || swimming ||
                            anim->GetBool(DodgeHash) || anim->GetBool(kBarrelSkill) || anim->GetBool(kPowerSkill);
    // The attack state may be absent. That counts as not aiming here, and as None for melee and
    // ranged attacks further down.
    const AttackState* attack = input.AttackState.get();
    const bool aim = attack && attack->Aim;
    anim->SetBool(NearWallHash, _hasWall);
    anim->SetBool(GlidingHash, _gliding);
    anim->SetBool(UseSuperheroLandingsHash, useSuperheroLandings);
    anim->SetBool(StrafeHash, aim);
    anim->SetFloat(StrafeDirHash, strafeAmount);
    // The damping arguments make Forward approach its target over several steps, while StrafeDir
    // above takes its value at once.
    anim->SetFloat(ForwardHash, forwardAmount, kForwardDamp, dt);

    // 6.-7.
    if (hero) {
        const CharacterStat& stamina = hero->stats.stamina;
        // The fill ratio is scaled for the animator: Current 50 of Max 200 gives 0.25 *
        // kStaminaScale. A Max of zero writes 0 instead of dividing by it.
        anim->SetFloat(StaminaHash, stamina.Max > 0.f ? stamina.Current / stamina.Max * kStaminaScale : 0.f);
    }
    anim->SetBool(IsOnWaterHash, swimming);
    if (hero) {
        // The child search is done once per controller. The flag is set even when nothing is
        // found, so a character without the component does not repeat the search on each step, and
        // one added later is not noticed here.
        if (!robotPowersLooked) {
            robotPowers = engine::Ref<RobotPowers>(hero->GetComponentInChildren<RobotPowers>(true));
            robotPowersLooked = true;
        }
        if (RobotPowers* powers = robotPowers.get()) {
            const bool still = input.inputMove.x == 0.f && input.inputMove.y == 0.f;
            const bool moving = input.inputMove.x != 0.f && input.inputMove.y != 0.f;
            ShowOnly(powers->waterStatic, swimming && still);
            ShowOnly(powers->waterMoving, swimming && moving);
        }
        // Swimming holds the camera in its Ground state; comparing first avoids switching again on
        // each step in the water.
        if (swimming)
            if (PlayerCamera* camera = PlayerCamera::Instance(); camera && camera->cameraTransition != CameraTransition::Ground)
                camera->SwitchState(CameraTransition::Ground);
    }

    // 8.-9.
    anim->SetBool(SprintHash, input.sprint);
    anim->SetBool(IsFlyingHash, IsSuperFlying);
    if (hero && hero->IsTransformer) {
        float mult = advancedSettings.DefaultSpeedMult;
        if (hero->IsDrowning) {
            // Overrides the value written from swimming above, so this block has to stay after
            // that write for a drowning transformer to end with false.
            anim->SetBool(IsOnWaterHash, false);
            mult = advancedSettings.UnderWaterSpeedMult;
        }
        anim->SetFloat(GroundedSpeedMultiplierHash, mult);
    }

    // 10.-11.
    anim->SetBool(IsMovingHash, strafeAmount != 0.f || std::abs(forwardAmount) > kMovingForward);
    // While aiming, Turn and Crouch are not written and keep the values from the last step without
    // aim.
    if (!aim) {
        anim->SetFloat(TurnHash, turnAmount * turnAnimMult, kForwardDamp, dt);
        anim->SetBool(CrouchHash, animState == AnimState::Crouch);
    }

    // 12.-14.
    if (input.reset) {
        anim->SetTrigger(ResetHash);
        anim->ResetTrigger(DieHash);
    }
    // Handled after reset on purpose of order: if both inputs arrive in one step, Reset is armed
    // and then cleared again here, so Die wins.
    if (input.die) {
        anim->SetTrigger(DieHash);
        anim->ResetTrigger(ResetHash);
    }
    anim->SetBool(OnGroundHash, AnimOnGround);
    // On the ground or in water Jump is left alone, so after a landing it still holds the last
    // vertical speed of the fall.
    if (!AnimOnGround && !swimming) anim->SetFloat(JumpHash, velocity.y);
    // CheckForObstacles sets this flag together with the hash. Clearing it here fires the trigger
    // once per vault; otherwise it would be armed again on each step.
    if (climbTrigger) {
        anim->SetTrigger(climbTriggerHash);
        climbTrigger = false;
    }

    // 15.-16.
    if (AnimOnGround) {
        const float t = anim->GetCurrentAnimatorStateInfo(BaseLayer).normalizedTime + advancedSettings.runCycleLegOffset;
        // Keeps only the progress within the current loop, since normalizedTime goes on counting
        // past 1. A time of 3.9 with an offset of 0.2 gives 4.1, which wraps to 0.1 of the next
        // cycle.
        const float cycle = t - std::floor(t);
        // The sign tells the animator which part of the run cycle the legs are in, and the size
        // carries the forward speed.
        anim->SetFloat(JumpLegHash, engine::Mathf::Clamp01(cycle) < half ? forwardAmount : -forwardAmount);
    }
    // The speed is written only with camera-relative movement and a multiplier of at least 1; in
    // other cases the animator keeps the speed it had.
    if (animSpeedMultiplier >= 1.f && input.camMove != Vec3::zero())
        anim->speed = AnimOnGround && !IsSuperFlying ? animSpeedMultiplier : 1.f;

    // 17.-18.
    useIKLook = true;
    // Lowered on each step and raised again below only while a smash is chosen, so it needs no
    // flag of its own to be cleared.
    anim->SetBool(kDoSmash, false);
    const MeleeAttackState melee = attack ? attack->MeleeAttackState : MeleeAttackState::None;
    if (melee == MeleeAttackState::None) {
        // The flag is set only where DoMelee is raised. After a smash with no ordinary hit before
        // it the flag is false, so the crosshair returns on the first None step.
        if (meleePerformed) {
            anim->SetBool(DoMeleeHash, false);
            meleePerformed = false;
        } else {
            SetCrosshairHidden(false);
        }
    } else {
        // Without a smash prefab the attack is an ordinary melee hit and the ray is not cast. With
        // one, the smash replaces the hit when no robot stands in front. The choice is made anew
        // on each step of the attack.
        if (!SmashPrefab || HasRobotInFront()) {
            meleePerformed = true;
            anim->SetBool(DoMeleeHash, true);
            anim->SetFloat(MeleeWeaponAttackSpeedHash, meleeWeaponAttackSpeedMultipler);
            anim->SetInteger(MeleeHash, static_cast<int>(melee));
            // The pointer cannot be null here, because an absent attack state yields None above.
            anim->SetInteger(MeleeWeaponTypeHash, static_cast<int>(attack->MeleeWeaponType));
        } else {
            useIKLook = false;
            // DoMelee is lowered before DoSmash is raised, so an attack that changes over midway
            // does not leave both set.
            anim->SetBool(DoMeleeHash, false);
            anim->SetBool(kDoSmash, true);
        }
        SetCrosshairHidden(true);
    }

    // 19.
    const RangedAttackState ranged = attack ? attack->RangedAttackState : RangedAttackState::None;
    // Shoot and Recharge are derived from one state, so at most one of them is true, and both are
    // false without an attack state.
    anim->SetBool(RangedWeaponShootHash, ranged == RangedAttackState::Shoot);
    anim->SetInteger(RangedWeaponTypeHash, static_cast<int>(attack ? attack->RangedWeaponType : RangedWeaponType::None));
    anim->SetBool(RangedWeaponRechargeHash, ranged == RangedAttackState::Recharge);
}

// Asks for ground contact twice: AnimOnGround is the controller's current view, while the OnGround
// parameter is what the last feed wrote. Just after landing this stays false until UpdateAnimator
// has run.
bool AnimationController::CanDoAnything() const {
    const engine::Animator* anim = MainAnimator.get();
    if (!anim || !anim->isInitialized()) return false;
    return anim->GetBool(OnGroundHash) && AnimOnGround && !anim->GetBool(InstantSnapHash) &&
           !anim->GetBool(kBarrelSkill) && !anim->GetBool(kPowerSkill);
}

bool AnimationController::HasRobotInFront() const {
    const engine::Transform& t = transform();
    const Player* p = player.get();
    // Without a player the ray starts at the character's own position.
    const float lift = p ? p->NPCShootVectorOffset().magnitude() : 0.f;
    // The first hit that is not the character's own body (a ray from the
    // feet can graze its own capsule).
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             t.position() + Vec3::up() * lift, t.forward().normalized(), kRobotProbeLength,
             Combat::TargetManager::ShootingLayerMask)) {
        const engine::Collider* c = hit.collider.get();
        // Own colliders are recognised by sharing this character's rigidbody; without a rigidbody
        // only hits lacking a collider are skipped.
        if (!c || (rbody && c->attachedRigidbody() == rbody.get())) continue;
        // The first remaining hit decides alone: if it is a wall, the answer is false even when a
        // robot is later in the list. The "Player" tag counts as well as "Robot".
        return c->gameObject().tag == "Player" || c->gameObject().tag == "Robot";
    }
    return false;
}

void AnimationController::Smash() {
    engine::GameObject* prefab = SmashPrefab.get();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!prefab || !pools) return;
    const engine::Transform& t = transform();
    // The offset is applied along the character's own axes, so it turns with the character: (0, 0,
    // 2) is two units ahead whichever way it faces.
    const Vec3 at = t.position() + t.right() * SmashOffset.x + t.up() * SmashOffset.y + t.forward() * SmashOffset.z;
    engine::GameObject* blast = pools->GetFromPool(prefab, at, engine::Quat::identity());
    // The pool may hand back nothing, or an object without an Explosion; Init is then skipped.
    if (auto* explosion = blast ? blast->GetComponent<Weapons::Explosion>() : nullptr) {
        HitEntity* initiator = GetComponentInParent<Human>();
        explosion->Init(initiator, {&gameObject()});
    }
}

// Dodge also keeps root motion on in UpdateAnimator, so clearing it lets root motion end at the
// next feed unless another condition holds it.
void AnimationController::ResetDodgeNow() {
    if (engine::Animator* anim = MainAnimator.get(); anim && anim->isInitialized()) anim->SetBool(DodgeHash, false);
}

void AnimationController::ResetJumpNow() {
    if (engine::Animator* anim = MainAnimator.get(); anim && anim->isInitialized())
        anim->SetBool(SpecialJumpHash, false);
}

}  // namespace Game::Character::CharacterController
