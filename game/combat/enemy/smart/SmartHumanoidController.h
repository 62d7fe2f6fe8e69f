// The controller an NPC switches to when it is attacked or alarmed: twice a
// second it chooses a target among those that attacked it, that an alarm
// named or that its sensor sees, and by its temper fights or flees; each
// frame it walks or runs along its navigation path, turns, aims, side-steps
// and hands the request to its motor (SmartHumanoidAnimationController) and
// its weapon hand (SmartHumanoidWeaponController). Without a target it
// mills about and, 3 s into that, hands the NPC back to its quiet
// controller.
//
// Rules and decisions:
// - Each hand-out starts from the template's own values (IsFCKingManiac,
//   VehiclesAsTargets, RangeAttackDistance, SprintDurationTime, the speeds
//   and distances, kept when the object is created); Init then applies the
//   NPC's links and weapons. A flight's clearing of IsFCKingManiac thus
//   lasts one hand-out.
// - The ranged attack distance is the RangedFireDistanceNPC of the last
//   ranged gun in the weapon hand's list (the template's value without
//   one); a gun whose distance is not a positive number is logged and
//   passed over.
// - DeInit clears the personal targets too: a pooled controller handed to
//   another NPC hunts nobody.
// - BackToTargetSearching runs down by the slow update's elapsed time, so
//   the calm-down starts 0.5 s after the loss at any frame rate.
// - The motor and the weapon hand are components on this object, fetched or
//   added when it is created; the navigation agent and the auto-aim trigger
//   are optional (without an agent the NPC only turns to face).
// - The agent only plans (updatePosition off): its position is set to the
//   NPC's each frame, and paths are asked for only in the decision step.
// - The side-step while a friend stands in the line of fire: forward 0 and
//   a sideways step of 1 toward the free side (right unless the right
//   sensor reports an obstacle and the left does not), still facing and
//   aiming at the target.
// - A pedestrian handed back walks on from the nearest pavement point (the
//   traffic manager's pedestrian map): the quiet controller the pool hands
//   out may still hold the route of the NPC that used it last.
// - The player's current representation for re-targeting: the player's
//   driver status while he sits at a wheel, else PlayerManager's
//   PlayerAsTarget (his ragdoll's status while he lies as one, else him).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"
#include "game/character/body/HitEntity.h"
#include "game/character/movement/AttackState.h"
#include "game/combat/enemy/BaseControllerNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidAnimationController.h"
#include "game/combat/enemy/smart/SmartNpcSensors.h"
#include "game/combat/weapons/SmartHumanoidWeaponController.h"
#include "game/combat/weapons/WeaponTypes.h"
#include "game/foundation/SlowUpdateProc.h"
#include "game/input/slots/InputFilter.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Game::Enemy {

class BaseStatusNPC;
class PedestrianHumanoidController;

enum class ActionState : int32_t { None = 0, Waypoints = 1, Enemy = 2, RunOut = 3 };

class SmartHumanoidController : public BaseControllerNPC {
public:
    using HitEntity = Character::HitEntity;
    using TargetList = std::vector<engine::Ref<HitEntity>>;

    static constexpr float TargetHeightOffset = 1.4f;
    static constexpr float LerpMult = 2.f;
    static constexpr float RunOutSpeedCounter = 2.5f;
    static constexpr float TargetCornersError = 1.f;
    static constexpr float AimDelay = 2.f;
    static constexpr float StrafeTime = 1.f;
    static constexpr float BackToTargetSearchingTime = 0.5f;
    static constexpr float BackToDummyTime = 3.f;
    static constexpr float EvadeTime = 1.f;
    static constexpr float RunOutEvadeTime = 5.f;
    static constexpr float AirAttackDistanceCounter = 2.f;
    static constexpr float SlowUpdatePeriod = 0.5f;
    static constexpr float FlyingCheckHigh = 1.f;
    static constexpr float NeutralFleeHealth = 0.08f;  // of the maximum
    static constexpr int kVelocitySamples = 10;

    bool DebugLog = false;
    ActionType NPCActionType = ActionType::Neutral;
    float WalkSpeed = 0.5f, RunSpeed = 1.f, SprintDurationTime = 2.f;
    float RangeAttackDistance = 15.f, MeleeWeaponDistance = 2.f, MeleeAttackDistance = 3.4f;
    bool IsFCKingManiac = false;
    bool VehiclesAsTargets = false;
    engine::Ref<SmartHumanoidAnimationController> AnimationController;
    engine::Ref<Weapons::SmartHumanoidWeaponController> WeaponController;
    engine::Ref<engine::Collider> AutoAimTrigger;
    engine::Ref<engine::NavMeshAgent> NavMeshAgent;

    TargetList personalTargets, targetInSightSensor, secondaryTargetInSightSensor;
    TargetList personalTargetsToAttack, targetsToAttack, secondaryTargetsToAttack;
    engine::Ref<BaseStatusNPC> currentStatus;
    engine::Ref<engine::Transform> rootTransform;

    ActionState currentActionState = ActionState::None;
    bool attackEnemy = false, moveToDestination = false;
    engine::Ref<HitEntity> enemyTarget;
    float rangeToNearestTarget = 0.f;  // squared m
    engine::Vec3 enemyTargetPosition;
    float attackDistance = 3.4f;
    CameraInput::InputFilter velocityFilter{kVelocitySamples, 1.f};
    float moveSpeed = 1.f, smoothedSpeed = 0.f;
    SmartHumanoidAnimationController::Input input;
    float startRunTime = 0.f;
    bool previousAim = false;
    float lastAimTime = 0.f;
    bool smoothAim = false;
    Character::AttackState currentAttackState;
    float strafeTimer = 0.f, BackToTargetSearching = 0.f;
    bool changeOnDummy = false;
    float SearchingStartTime = 0.f;
    bool frontBlocked = false, rightBlocked = false, leftBlocked = false;
    engine::Vec3 stashedMoveVector;
    float evadeTimer = 0.f;
    uint32_t bigDynamicLM = 0, smallDynamicLM = 0;
    engine::NavMeshPath path;

    void Init(BaseNPC* controlledNPC) override;
    void DeInit() override;
    void AddPersonalTarget(HitEntity* newTarget);
    void AddTarget(HitEntity* newTarget, bool toSecondary = false);
    void RemoveTarget(HitEntity* oldTarget, bool fromSighnLine);
    void InitBackToDummyLogic();
    void UpdateSensorInfo(HumanoidSensorType type);
    void DropSensorStatus() { frontBlocked = rightBlocked = leftBlocked = false; }
    float FollowDistance() const { return attackDistance - 2.f; }

    // The steps, public for their callers' tests.
    HitEntity* FindNearesEnemyTarget(float& squaredRange);
    void SlowUpdate();
    void UpdateAttack(Character::AttackState& s);
    bool TargetInSightLine(HitEntity* target) const;
    engine::Vec3 CalculateMoveVectorWithObstaclesAvoid(engine::Vec3 v, bool resetEvade, float evadeTime);
    void DropGunOnDeath();
    // The slow update's period work as it would run now (tests step it).
    GlobalComponent::SlowUpdateProc* SlowUpdateProcess() const { return slowUpdateProc_.get(); }

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct TemplateValues {
        bool maniac = false, vehicles = false;
        float walk = 0.5f, run = 1.f, sprint = 2.f, range = 15.f, meleeWeapon = 2.f, meleeAttack = 3.4f;
    };

    bool PersonalQualifies(const HitEntity* t) const;
    bool SightQualifies(const HitEntity* t) const;
    bool IsOwn(const HitEntity* t) const;
    void RemoveEverywhere(const HitEntity* t);
    HitEntity* PlayerRepresentation() const;
    bool IsPlayerBody(const HitEntity* t) const;
    bool StandsForPlayer(const HitEntity* t) const;
    HitEntity* Nearest(TargetList& list, float& squaredRange, int readd);
    float SquaredRangeTo(const HitEntity* t) const;
    void AggroOnHitEvent(HitEntity* disturber) { AddPersonalTarget(disturber); }
    void ResetSearchTimer(HitEntity*) { BackToTargetSearching = BackToTargetSearchingTime; }
    void SearchForTarget();
    // A calmed-down pedestrian takes a route from the nearest pavement point.
    static void WalkOnFromNearestPavement(BaseNPC* npc, PedestrianHumanoidController* walker);
    void UpdateEnemyState(float minRangeToTarget);
    void UpdateEnemyLostState();
    void RunAwayFromTarget(HitEntity* target);
    void SwitchOnComfortWeapon(float range);
    bool ChangeWeaponType(Weapons::WeaponArchetype archetype);
    // RangeAttackDistance from the NPC-fire distance of the guns in hand.
    void TakeRangeFromGuns();
    bool FollowPathTo(engine::Vec3 point);
    bool CurrentWeaponIsRanged() const;
    void Say(Combat::TalkingObject::PhraseType type);

    TemplateValues template_;
    std::shared_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc_;
    engine::Subscription hitSubscription_, dieSubscription_, resetSearchSubscription_;
};

}  // namespace Game::Enemy
