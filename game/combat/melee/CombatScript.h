// The hero's melee controller for the arena fights. An attack press picks an
// enemy of the current group (EnemyManager), turns and dashes the hero at it
// and fires the next trigger of a fixed attack chain; the hero's clips then
// land the hits through animation events, and the enemies hear them through
// OnTrajectory, OnHit and OnCounterAttack. A counter press answers an enemy
// in its warning with a dodge and a riposte; the last hit on the last living
// enemy plays the final blow (slow time, the last-hit camera); the HUD's hit
// counter counts hits that come less than 3 s apart. The power skills' part
// lives in CombatScriptSkill.cpp (charges, the skill areas' events, SkillEnd,
// the rope line) and CombatScriptSkillProps.cpp (props, sounds, camera,
// grabs and pulls, the rock).
//
// Rules the code keeps (CombatScript.cpp, CombatScriptTime.cpp):
// - The chain's arrays `attacks`, `attacksCoolDown` and `punchPositionIndex`
//   are parallel and read at indices 0 to 3: shorter or unequal arrays are
//   refused at wake with one error line, and presses then play nothing.
// - Time: every melee write of the time scale sets the engine's plain value,
//   so a pause request (GameplayUtils::PauseGame, modal panels) still holds
//   after it. Overlapping slow motions share one saved pair (the time scale
//   and fixed step in force before the first began); the last to end, or to
//   be cut short with its host, restores it.
// - The hit counter cancels only its own pending HideHit, never another
//   pending call of the component (a SkillEnd).
// - The target and the group are weak handles: a destroyed enemy reads as none.
// - A skill press does nothing unless the body can do anything (grounded,
//   no skill playing). A `powers` outside 1..15 starts nothing and logs one
//   error line. A press that plays takes the skill's areas from `skillTable`
//   (entry `powers` - 1) into currentcombatSkill and its long-range twin.
// - SkillEnd hands every enemy the current skill area caught, and the enemy
//   the rope or the tongue grabbed, back to the fight ("Grabbed" and
//   "ChokeState" 0, choke and chain particles hidden, the script enabled
//   while it lives), so an interrupted grab leaves nobody frozen. SkillEndAfterTime's
//   SkillEnd is a delayed call by name: it outlives a disabled script or an
//   inactive object and is dropped with the component.
// - The hero's triggers are set as flags where its controller declares the
//   name as a bool: the body's "Dodge" is one, cleared by its dodge clip
//   (AnimationController::ResetDodgeNow).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/camera/CameraImpulse.h"
#include "engine/render/drawables/LineRenderer.h"

namespace Game::Enemy {
class EnemyScript;
class EnemyManager;
}  // namespace Game::Enemy

namespace Game::Character::CharacterController {
class AnimationController;
}

namespace Game::Combat {

class EnemyDetection;
class AttackTrailController;
class CombatSkill;
class ParticleSystemScript;

class CombatScript : public engine::Behaviour {
public:
    using EnemyScript = Game::Enemy::EnemyScript;
    using EnemyManager = Game::Enemy::EnemyManager;

    static constexpr float kDashDuration = 0.65f;      // s, the chain's dash
    static constexpr float kFarDistance = 30.f;        // m: from here on a press is a ground punch
    static constexpr float kNearDistance = 3.f;        // m: within it the chain's close entries play
    static constexpr float kCounterDistance = 2.f;     // m: within it a counter dodges
    static constexpr float kDashStop = 0.95f;          // m short of the target
    static constexpr float kLastHitWindow = 1.5f;      // s of game time
    static constexpr float kGroundPunchWindow = 0.2f;  // s of game time
    static constexpr float kAttackTimeScale = 1.45f;
    static constexpr float kFinalBlowTimeScale = 0.5f;
    static constexpr float kFinalBlowHold = 2.f;       // s of real time
    static constexpr float kSlowMotionScale = 0.1f;
    static constexpr float kSlowMotionFixedStep = 0.1f * 0.01f;  // s
    static constexpr float kHitCounterStay = 3.f;      // s
    static constexpr int kChainLength = 4;             // entries the chain reads
    static constexpr const char* kHitCounterSuffix = " 连击";

    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<EnemyDetection> enemyDetection;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CameraImpulseSource> impulseSource;
    engine::Ref<AttackTrailController> attackTrailController;
    int32_t powers = 1;  // the hero's current power skill
    engine::Ref<EnemyScript> lockedTarget;
    float attackCooldown = 0.f;
    int32_t attackMultiplier = 1;  // damage one landed hit hands to an enemy
    bool isAttackingEnemy = false;
    bool isCountering = false;
    engine::Ref<ParticleSystemScript> punchParticle;
    engine::Ref<engine::GameObject> lastHitCamera;
    engine::Ref<engine::Transform> lastHitFocusObject;
    engine::RoutineHandle counterCoroutine, attackCoroutine, damageCoroutine;
    engine::Event<EnemyScript*> OnTrajectory, OnHit, OnCounterAttack;
    int32_t animationCount = 0;
    std::vector<std::string> attacks{"AirPunch", "AirKick3", "DualPunch", "ZombieSlap"};
    std::vector<float> attacksCoolDown{0.7f, 0.7f, 0.5f, 0.5f};
    // Limb per chain entry: 0 right hand, 1 left hand, 2 right foot, 3 left foot.
    std::vector<int32_t> punchPositionIndex{0, 2, 1, 0};
    engine::Ref<engine::Transform> punchPosition;
    int32_t hitCount = 0;
    int32_t attackNumber = 0;
    int32_t SwitchEnemy = 1;
    engine::RoutineHandle TimerReset;  // the running time-scale ramp

    // --- entry points ---
    void OnAttack();
    void OnCounter();
    void DamageEvent();
    void MoveTorwardsTarget(EnemyScript* target, float duration);
    void MoveTowardsAnimationEvent();
    void CustomMoveTowardsAnimationEvent(float moveDuration);
    void HitEvent();
    void CustomHitEvent();
    void FakeHitEvent();
    void FakeHitRealActionEvent();
    void DeathBlow();
    void SlowMotionAnimationEvent(float timeToStay);
    void NewSlowMotionAnimationEvent(float timeToStay);
    void SetTimeScale(float timeScale);
    void SetTimeScaleInstant(float timeScale);
    void ShakeCamera();
    void Vibrate();
    void HideHit();
    void LookTorwardsTarget(EnemyScript* target, float duration);
    void LerpCharacterAcceleration() {}
    float TargetDistance(const EnemyScript* target) const;
    bool isLastHit() const;
    engine::Vec3 TargetOffset(const engine::Transform& target) const;

    void AttackCheck();
    void Attack(EnemyScript* target, float distance);
    void AttackType(const std::string& attackTrigger, float cooldown, EnemyScript* target, float movementDuration);
    void CounterCheck();
    EnemyScript* ClosestCounterEnemy() const;
    // The chain's arrays are long enough and of one length.
    bool ChainUsable() const;

    // --- power skills (CombatScriptSkill.cpp, CombatScriptSkillProps.cpp) ---
    static constexpr int kGrabAnchorProp = 3;    // the rope pull's anchor
    static constexpr int kRockHolderProp = 9;
    static constexpr int kRockProp = 10;
    static constexpr int kTongueAnchorProp = 11;  // the tongue pull's anchor
    static constexpr float kSkillTurn = 0.2f;     // s, turning to a grabbed target
    static constexpr float kRopePull = 0.1f;      // s
    static constexpr float kTonguePull = 0.3f;    // s
    static constexpr float kPropMarkTime = 3.f;   // s of a detached prop's mark
    static constexpr float kSkillEndSmoothY = 0.25f;
    static constexpr float kSkillEndFov = 60.f;
    static constexpr float kSkillEndDistance = 5.f;
    static constexpr float kRockThrow = 35.f;    // impulse along the rock's left
    static constexpr float kRockLift = 1.f;      // impulse along the rock's up

    std::vector<engine::Ref<engine::GameObject>> SkillProps;
    engine::Ref<engine::Transform> skilllLineTarget;  // while set, the rope is aimed at it each frame
    engine::Ref<engine::Transform> toungueStartTarget;  // not read
    engine::Ref<engine::Transform> toungueTarget;       // head of the enemy the tongue caught
    engine::Ref<engine::LineRenderer> toungue;          // its object also carries the parabolic line
    std::vector<engine::AudioClipPtr> FightSound;
    engine::Ref<engine::AudioSource> SkillAudioSource;
    engine::Ref<CombatSkill> currentcombatSkill, currentcombatSkillLongRange;
    // The hero's skill table: entry `powers` - 1 names that skill's area and
    // long-range area (either may be empty); a press that plays takes them.
    struct SkillAreas {
        engine::Ref<CombatSkill> area, longRange;
    };
    std::vector<SkillAreas> skillTable;

    void PlaySound(int index);
    void PlaySoundTarget(int index);  // only while the group has a living enemy
    void SetFov(int value);           // the current camera state's distance
    void OriginalFov(int value);      // the current camera state's field of view
    void SwitchToRotatingCamera();
    void SetHipAttachmentAnimation(int status);
    void ShowProp(int index);
    void ShowPropWhenEnemy(int index);
    void ParentRemove(int index);
    void ParentSet(int index);
    void Grab(int index);
    void LookEnemy();
    void GrabEnemy();
    void PullEnemyCloser();
    void TongueGrab();
    void TongueGrabEnd();
    void HulkClapSmashLongRange(int attackPower);
    void HulkThrow();
    void RockRepoistion();
    void PowerHack();

    // The end of a power skill (also counted in `skillEndCalls`).
    void SkillEnd();
    int skillEndCalls = 0;
    // Time scale 1, "IndexSkill" 0, and SkillEnd after `endTime` seconds.
    void SkillEndAfterTime(float endTime);
    void TriggerSecondAnim();
    void ShowPropOnly(int index);
    void HideProp(int index);
    // Forwarded to the current skill area when there is one.
    void PullEnemies(float GrabHeight);
    void SmashEnemies(float smashHeight);
    void HulkRangeSmash();
    void HulkClapSmash(int attackPower);
    void VenomRangeSmash(int power);
    void VenomPunchSmash(int power);
    // "skill_" + index: the stored charges of a skill (default 1).
    static std::string SkillKey(int32_t index) { return "skill_" + std::to_string(index); }
    // Uses a charge of the current power's skill, or, with none left, asks
    // for a rewarded ad (reward id 31) at "skill_" + index.
    void OnSkill();
    int32_t skillsUsed = 0;

    static void DeclareReceivers(engine::ReceiverTable& t);
    static void DeclareSkillReceivers(engine::ReceiverTable& t);
    static void DeclarePropReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine AttackRoutine(float duration);
    engine::Routine FinalBlowRoutine();
    // True while a final blow's slow motion holds (real time): an attack, a
    // slow motion or a clip's time-scale ramp meanwhile leaves the time scale
    // to it.
    bool FinalBlowHolds() const;
    float finalBlowUntil_ = -1.f;  // real time the hold ends
    engine::Routine CounterRoutine(float duration);
    engine::Routine DamageRoutine();
    engine::Routine SlowMotionRoutine(float timeToStay, float hold);
    engine::Routine TimeScaleRamp(float timeScale);
    void TurnAndDash(EnemyScript& target, float duration);
    // The limb, burst, haptic and counter every landed hit shares.
    void AfterHit(int32_t limb);
    void UpdateHitCounter();
    EnemyScript* LiveTarget() const;  // the locked target when its object is active
    int32_t LivingCount() const;      // of the group; 0 without one
    bool CanDoAnything() const;
    // The hero's body controller: on the hero, else the player manager's.
    Game::Character::CharacterController::AnimationController* Body() const;
    engine::GameObject* Prop(int index) const;
    void DetachProp(engine::GameObject& prop, engine::Transform* markedFor);
    void ClearTongue();
    // Hands the rope- or tongue-grabbed enemy back to the fight.
    void ReleaseGrabbed();
    engine::Ref<EnemyScript> grabbedTarget_;

    bool chainRefused_ = false;
};

}  // namespace Game::Combat
