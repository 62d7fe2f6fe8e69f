// The smart controller's life, decision step, fighting, fleeing, weapons
// and its per-frame step (targets: SmartHumanoidControllerTargets.cpp).
#include "game/combat/enemy/smart/SmartHumanoidController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/Weapon.h"
#include "game/foundation/flow/GameManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/ui/items/PickUpManager.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Enemy {

using engine::Vec3;

namespace {
// Drops the height and returns a unit vector, so {3, 7, 4} becomes {0.6, 0, 0.8}. A length of 1e-5
// or less, or one that is not finite, gives the zero vector, so callers never divide by zero or
// pass NaN on.
Vec3 FlatDirection(Vec3 v) {
    v.y = 0.f;
    const float m = v.magnitude();
    return m > 1e-5f && std::isfinite(m) ? v / m : Vec3{};
}
}  // namespace

// References already set on the object win; otherwise a component on it is reused, and one is
// added only when none is found.
void SmartHumanoidController::Awake() {
    if (!AnimationController) {
        auto* ac = GetComponent<SmartHumanoidAnimationController>();
        if (!ac) ac = gameObject().AddComponent<SmartHumanoidAnimationController>();
        AnimationController = engine::Ref<SmartHumanoidAnimationController>(ac);
    }
    if (!WeaponController) {
        auto* wc = GetComponent<Weapons::SmartHumanoidWeaponController>();
        if (!wc) wc = gameObject().AddComponent<Weapons::SmartHumanoidWeaponController>();
        WeaponController = engine::Ref<Weapons::SmartHumanoidWeaponController>(wc);
    }
    if (!NavMeshAgent)
        NavMeshAgent = engine::Ref<engine::NavMeshAgent>(gameObject().GetComponentInChildren<engine::NavMeshAgent>(true));
    if (engine::NavMeshAgent* agent = NavMeshAgent.get()) {
        agent->updatePosition = false;
        agent->updateRotation = false;
        // The IsInited test keeps a late Awake from switching off an agent that Init has already
        // enabled; the aim trigger below follows the same rule.
        if (!IsInited()) agent->SetEnabled(false);
    }
    if (engine::Collider* aim = AutoAimTrigger.get(); aim && !IsInited()) aim->SetEnabled(false);
    // Must list the values in the field order of TemplateValues, since this is positional
    // initialization: two swapped floats would compile and go unnoticed.
    template_ = {IsFCKingManiac, VehiclesAsTargets, WalkSpeed, RunSpeed, SprintDurationTime,
                 RangeAttackDistance, MeleeWeaponDistance, MeleeAttackDistance};
    // The callback captures this object by raw pointer, so the process must not outlive the
    // controller; it is kept in a member and handed out only as a plain pointer.
    slowUpdateProc_ = std::make_shared<GlobalComponent::SlowUpdateProc>([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

// Restores the template's values and clears the last hand-out's state before the base Init, then
// layers the NPC's own links on top. The order matters: SprintDurationTime is set twice, and the
// NPC's value has to come last.
void SmartHumanoidController::Init(BaseNPC* controlledNPC) {
    IsFCKingManiac = template_.maniac;
    VehiclesAsTargets = template_.vehicles;
    WalkSpeed = template_.walk;
    RunSpeed = template_.run;
    SprintDurationTime = template_.sprint;
    RangeAttackDistance = template_.range;
    MeleeWeaponDistance = template_.meleeWeapon;
    MeleeAttackDistance = template_.meleeAttack;
    currentActionState = ActionState::None;
    attackEnemy = moveToDestination = false;
    enemyTarget.reset();
    moveSpeed = 1.f;
    smoothedSpeed = strafeTimer = evadeTimer = 0.f;
    // A fresh filter drops the direction samples of the previous hand-out, which would otherwise
    // bend the first steps of this one.
    velocityFilter = CameraInput::InputFilter(kVelocitySamples, 1.f);
    currentAttackState.ResetToIdle();
    smoothAim = previousAim = false;
    DropSensorStatus();

    BaseControllerNPC::Init(controlledNPC);
    // With no NPC the values are reset but nothing is subscribed, bound or enabled.
    if (!controlledNPC) return;
    NPCActionType = controlledNPC->SpecificNpcLinks.SmartActionType;
    SprintDurationTime = controlledNPC->SpecificNpcLinks.SmartSprintTime;
    currentStatus = controlledNPC->StatusNpc;
    if (BaseStatusNPC* status = currentStatus.get()) {
        // Whoever causes a hit becomes a personal target through AddPersonalTarget. Both
        // subscriptions live in members so that DeInit can end them.
        hitSubscription_ = status->OnHitEvent.Subscribe(this, [this](HitEntity* d) { AggroOnHitEvent(d); });
        dieSubscription_ = status->DiedEvent.Subscribe(this, [this] { DropGunOnDeath(); });
    }
    rootTransform = engine::Ref<engine::Transform>(&controlledNPC->transform());

    if (SmartHumanoidAnimationController* ac = AnimationController.get()) ac->Init(controlledNPC);
    if (Weapons::SmartHumanoidWeaponController* wc = WeaponController.get()) wc->Init(controlledNPC);
    attackDistance = MeleeAttackDistance;
    SwitchOnComfortWeapon(RangeAttackDistance);
    TakeRangeFromGuns();
    if (engine::Collider* aim = AutoAimTrigger.get()) aim->SetEnabled(true);
    if (engine::NavMeshAgent* agent = NavMeshAgent.get()) agent->SetEnabled(true);

    bigDynamicLM = engine::LayerMask::GetMask({"BigDynamic"});
    smallDynamicLM = engine::LayerMask::GetMask({"SmallDynamic"});
    // Undo a riding pose, when the model is a child of its own.
    if (dynamic_cast<HumanoidNPC*>(controlledNPC))
        if (engine::GameObject* model = controlledNPC->RootModel.get(); model && model != &controlledNPC->gameObject()) {
            if (auto* capsule = model->GetComponent<engine::CapsuleCollider>()) capsule->SetCenter({0.f, 0.85f, 0.f});
            model->transform().SetLocalRotation(engine::Quat::identity());
        }
}

// Undoes Init: ends the subscriptions, forgets the targets, releases the motor and the weapon
// hand, then switches off the trigger and the agent. The base DeInit comes last, mirroring Init,
// where it ran before the bindings.
void SmartHumanoidController::DeInit() {
    if (changeOnDummy) {
        resetSearchSubscription_.Reset();
        BackToTargetSearching = 0.f;
        changeOnDummy = false;
    }
    hitSubscription_.Reset();
    dieSubscription_.Reset();
    previousAim = false;
    currentStatus.reset();
    rootTransform.reset();
    stashedMoveVector = {};
    evadeTimer = 0.f;
    targetInSightSensor.clear();
    secondaryTargetInSightSensor.clear();
    personalTargets.clear();
    personalTargetsToAttack.clear();
    targetsToAttack.clear();
    secondaryTargetsToAttack.clear();
    enemyTarget.reset();
    currentActionState = ActionState::None;
    attackEnemy = moveToDestination = false;
    if (SmartHumanoidAnimationController* ac = AnimationController.get()) ac->DeInit();
    if (Weapons::SmartHumanoidWeaponController* wc = WeaponController.get()) wc->DeInit();
    if (engine::Collider* aim = AutoAimTrigger.get()) aim->SetEnabled(false);
    if (engine::NavMeshAgent* agent = NavMeshAgent.get()) {
        // The path is dropped while the agent is still enabled; after SetEnabled(false) this test
        // would no longer pass.
        if (agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->ResetPath();
        agent->SetEnabled(false);
    }
    path.ClearCorners();
    BaseControllerNPC::DeInit();
}

// Arms the return to the quiet controller; without this call SlowUpdate never searches or hands
// back. It needs the status bound by Init, and a second call does nothing. While armed, each hit
// sets the countdown back to 0.5 s.
void SmartHumanoidController::InitBackToDummyLogic() {
    if (changeOnDummy) return;
    if (BaseStatusNPC* status = currentStatus.get())
        resetSearchSubscription_ = status->OnHitEvent.Subscribe(this, [this](HitEntity* d) { ResetSearchTimer(d); });
    changeOnDummy = true;
    BackToTargetSearching = BackToTargetSearchingTime;
}

// Only raises flags. Update clears all three at its end, so an obstacle that persists has to be
// reported again for the next step.
void SmartHumanoidController::UpdateSensorInfo(HumanoidSensorType type) {
    switch (type) {
        case HumanoidSensorType::Front: frontBlocked = true; break;
        case HumanoidSensorType::Right: rightBlocked = true; break;
        case HumanoidSensorType::Left: leftBlocked = true; break;
    }
}

void SmartHumanoidController::FixedUpdate() {
    if (IsInited() && slowUpdateProc_) slowUpdateProc_->ProceedOnFixedUpdate();
}

// ---- the decision step ----

void SmartHumanoidController::SlowUpdate() {
    if (!IsInited() || !rootTransform) return;
    float range = 0.f;
    // The range comes back in squared metres, which is why it is later compared with squared
    // distances.
    enemyTarget = engine::Ref<HitEntity>(FindNearesEnemyTarget(range));
    rangeToNearestTarget = range;
    // Both flags start false in each decision and are raised again only by the branch that wants
    // them. Update reads them on all the frames until the next decision.
    attackEnemy = moveToDestination = false;
    HitEntity* target = enemyTarget.get();
    if (!target) {
        // The countdown starts at 0.5 s. The first step without a target takes the elapsed time
        // off, and once it is at or below 0 a later step starts searching.
        if (changeOnDummy && BackToTargetSearching <= 0.f) {
            SearchForTarget();
            // SearchForTarget may have released this controller, and the state below would then
            // belong to nobody or to another NPC.
            if (!IsInited()) return;  // handed back to the quiet controller
        } else if (BackToTargetSearching > 0.f) {
            BackToTargetSearching -= slowUpdateProc_ ? slowUpdateProc_->DeltaTime() : SlowUpdatePeriod;
        }
        // A fight whose target is lost goes on toward its last known place; any other state, a
        // flight included, ends here.
        if (currentActionState == ActionState::Enemy)
            UpdateEnemyLostState();
        else
            currentActionState = ActionState::None;
        return;
    }
    BackToTargetSearching = BackToTargetSearchingTime;
    switch (NPCActionType) {
        case ActionType::Agressive: UpdateEnemyState(rangeToNearestTarget); break;
        case ActionType::Neutral: {
            const BaseStatusNPC* status = currentStatus.get();
            // Flees at 8 % of the maximum health or below: with a maximum of 200 it still fights
            // at 17 and runs at 16. Without a status it fights.
            if (!status || status->Health.Current > NeutralFleeHealth * status->Health.Max)
                UpdateEnemyState(rangeToNearestTarget);
            else
                RunAwayFromTarget(target);
            break;
        }
        case ActionType::Coward: RunAwayFromTarget(target); break;
    }
}

void SmartHumanoidController::SearchForTarget() {
    const float now = engine::Time::time();
    // Zero means the clock has not started. A search that starts at 10 s mills about until a step
    // at 13 s or later hands the NPC back.
    if (SearchingStartTime == 0.f) SearchingStartTime = now;
    if (now - SearchingStartTime >= BackToDummyTime) {
        SearchingStartTime = 0.f;
        // Taken into a local first, because ChangeController releases this controller and its
        // members can't be relied on afterwards.
        BaseNPC* npc = CurrentControlledNpc.get();
        if (!npc) return;
        BaseControllerNPC* quiet = nullptr;
        try {
            // A failed change is logged and goes no further; if quiet is still null, the pavement
            // walk below simply returns.
            npc->ChangeController(npc->QuietControllerType, quiet);  // releases this controller
        } catch (const engine::GameError& e) {
            engine::Log::Error("{}", e.what());
        }
        // This controller may be back in its pool now: only the locals are used.
        WalkOnFromNearestPavement(npc, dynamic_cast<PedestrianHumanoidController*>(quiet));
        return;
    }
    // Picks a random point up to 1 m away on each axis, anew at each decision step, so the NPC
    // shuffles around instead of standing still.
    const Vec3 at = rootTransform->position() +
                    Vec3(engine::Random::Range(-1.f, 1.f), 0.f, engine::Random::Range(-1.f, 1.f));
    if (FollowPathTo(at)) moveToDestination = true;
}

// Static on purpose: it runs after the controller may have been released, so it works from its
// arguments alone. It does nothing when the new controller is not a pedestrian's.
void SmartHumanoidController::WalkOnFromNearestPavement(BaseNPC* npc, PedestrianHumanoidController* walker) {
    if (!npc || !walker) return;
    Traffic::TrafficManager* traffic = nullptr;
    try {
        traffic = &Traffic::TrafficManager::Instance();
    } catch (const engine::GameError&) {
        return;  // no traffic: no pavement map
    }
    const Vec3 at = npc->transform().position();
    std::shared_ptr<Traffic::RoadPoint> from = traffic->FindClosestPedestrianPoint(at);
    // The full search runs only when the first lookup finds nothing. A route needs both ends, so a
    // start without a destination point sets none.
    if (!from) from = traffic->FindClosestPedestrianPointFullSearch(at);
    std::shared_ptr<Traffic::RoadPoint> to = from ? Traffic::TrafficManager::BestDestinationPoint(*from) : nullptr;
    if (from && to) walker->InitPedestrianPath(from, to, 1);
}

// Returns false, leaving the agent's path as it was, when the agent is absent, disabled or off the
// mesh, or when the planned path is invalid. A path with any other status is followed.
bool SmartHumanoidController::FollowPathTo(Vec3 point) {
    engine::NavMeshAgent* agent = NavMeshAgent.get();
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return false;
    if (!agent->CalculatePath(point, path) || path.status == engine::NavMeshPathStatus::PathInvalid) return false;
    agent->SetPath(path);
    agent->SetIsStopped(false);
    return true;
}

// Both the archetype and the actual class must say ranged. A true result also proves that the
// weapon hand and its weapon exist, which DropGunOnDeath relies on.
bool SmartHumanoidController::CurrentWeaponIsRanged() const {
    const Weapons::SmartHumanoidWeaponController* wc = WeaponController.get();
    const Weapons::Weapon* w = wc ? wc->CurrentWeapon() : nullptr;
    return w && w->Archetype == Weapons::WeaponArchetype::Ranged && dynamic_cast<const Weapons::RangedWeapon*>(w);
}

void SmartHumanoidController::Say(Combat::TalkingObject::PhraseType type) {
    if (BaseNPC* npc = CurrentControlledNpc.get()) npc->TryTalk(type);
}

// Plans the way to the ground under the target, picks a weapon for the distance, then decides
// whether to attack and whether to keep walking. The argument is in squared metres.
void SmartHumanoidController::UpdateEnemyState(float minRangeToTarget) {
    HitEntity* target = enemyTarget.get();
    if (!target) return;
    const Vec3 targetPos = target->transform().position();
    // The motor's mask is the fallback; a non-zero mask on the player's body replaces it.
    uint32_t ground = AnimationController ? AnimationController->GroundMask() : engine::kDefaultRaycastLayers;
    if (auto* players = Character::PlayerManager::TryInstance())
        if (auto* body = players->AnimationController.get())
            if (body->advancedSettings.GroundLayerMask != 0) ground = body->advancedSettings.GroundLayerMask;
    engine::RaycastHit hit;
    // Nothing under the target: its own position stands for the ground.
    if (engine::Physics::Raycast(targetPos + Vec3::up() * 0.01f, Vec3::down(), hit, engine::Physics::kInfinity, ground,
                                 engine::QueryTriggers::Ignore))
        enemyTargetPosition = hit.point;
    else
        enemyTargetPosition = targetPos;
    const float h = targetPos.y - enemyTargetPosition.y;
    // FlyingCheckHigh is compared with the square. A target 3 m up gives 9, counts as flying and
    // doubles a 15 m gun range to 30 m. With no ground found the height is 0, so the target counts
    // as standing.
    const float h2 = h * h;
    if (CurrentWeaponIsRanged())
        attackDistance = h2 >= FlyingCheckHigh ? RangeAttackDistance * AirAttackDistanceCounter : RangeAttackDistance;

    engine::NavMeshAgent* agent = NavMeshAgent.get();
    bool planned = false;
    if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh())
        planned = agent->CalculatePath(enemyTargetPosition, path) && path.status != engine::NavMeshPathStatus::PathInvalid;
    // A flying target is approached only if its height alone is within attack distance. With a
    // reach of 3.4 m the limit is 11.56: 3 m up (9) is worth walking under, 5 m up (25) is not.
    moveToDestination = planned && (h2 < FlyingCheckHigh || h2 <= attackDistance * attackDistance);
    if (moveToDestination) {
        agent->SetPath(path);
        agent->SetIsStopped(false);
        moveSpeed = RunSpeed;
    }
    const engine::Collider* collider = target->MainCollider.get();
    const Vec3 me = rootTransform->position();
    // Measured to the collider's nearest point, so a large target counts as close when its side is
    // near, though its centre is far. This is a plain distance, unlike minRangeToTarget.
    const Vec3 closest = collider ? collider->ClosestPoint(me) : targetPos;
    // Comes before the attack test because a change of weapon also changes attackDistance.
    SwitchOnComfortWeapon((closest - me).magnitude());

    if (attackDistance * attackDistance > minRangeToTarget && TargetInSightLine(target)) {
        // Without an agent there is no way to walk: it counts as the last leg.
        const bool lastLeg = !agent || !planned ||
                             (agent->steeringTarget() - agent->destination()).magnitude() <= TargetCornersError;
        // On the last leg the next corner is within 1 m of the destination, so no bend remains
        // between the two. A flying target is attacked without that condition.
        attackEnemy = h2 >= FlyingCheckHigh || lastLeg;
        // Stops 2 m inside the attack distance: with 15 m the NPC fires from 15 m but walks on
        // until it is nearer than 13 m (squared range below 169). The margin keeps a small retreat
        // from breaking off the attack.
        const float follow = attackDistance - 2.f;
        if (minRangeToTarget < follow * follow && attackEnemy) moveToDestination = false;
        Say(Combat::TalkingObject::PhraseType::Attack);
    } else {
        Say(Combat::TalkingObject::PhraseType::Alarm);
    }
    currentActionState = ActionState::Enemy;
}

// Keeps the NPC running toward the last recorded ground point until it is within 1 m. It plans
// nothing, so Update goes on with the path the agent already holds.
void SmartHumanoidController::UpdateEnemyLostState() {
    if ((rootTransform->position() - enemyTargetPosition).magnitude() <= 1.f) {
        currentActionState = ActionState::None;
        return;
    }
    moveToDestination = true;
    moveSpeed = RunSpeed;
}

// Sets only speed and state; Update derives the direction, straight away from the target. With a
// run speed of 1 and a sprint of 2 s, the speed is 2.5 for the first 2 s and 1 afterwards.
void SmartHumanoidController::RunAwayFromTarget(HitEntity* target) {
    const float now = engine::Time::time();
    if (currentActionState != ActionState::RunOut) {
        startRunTime = now;
        Say(Combat::TalkingObject::PhraseType::RunOut);
    }
    const auto* sectors = engine::Instance<GlobalComponent::SectorManager>::Find();
    // Outside the active sector the flight is over: the target is dropped and no movement is
    // requested. Without a sector manager this exit is never taken.
    if (sectors && !sectors->IsInActiveSector(rootTransform->position())) {
        RemoveTarget(target, false);
        moveSpeed = WalkSpeed;
        IsFCKingManiac = false;
        return;
    }
    // Keeps UpdateAttack from reading the end of aiming as a release and starting a new 2 s hold
    // during the flight.
    previousAim = false;
    moveToDestination = true;
    moveSpeed = now - startRunTime < SprintDurationTime ? RunSpeed * RunOutSpeedCounter : RunSpeed;
    currentActionState = ActionState::RunOut;
}

// ---- weapons ----

void SmartHumanoidController::TakeRangeFromGuns() {
    const Weapons::SmartHumanoidWeaponController* wc = WeaponController.get();
    if (!wc) return;
    for (const auto& ref : wc->Weapons) {
        const Weapons::Weapon* w = ref.get();
        if (!w || w->Archetype != Weapons::WeaponArchetype::Ranged) continue;
        const auto* gun = dynamic_cast<const Weapons::RangedWeapon*>(w);
        if (!gun) continue;
        const float d = gun->RangedFireDistanceNPC;
        // Rejects NaN, infinity, zero and negative values, any of which would spoil the distance
        // comparisons in the weapon choice.
        if (!std::isfinite(d) || d <= 0.f) {
            engine::Log::Warning("smart NPC: gun '{}' has a fire distance of {}; keeping {} m", gun->gameObject().name, d,
                                 RangeAttackDistance);
            continue;
        }
        RangeAttackDistance = d;  // the last gun listed wins
    }
}

// True only when the hand really changed to this type. Callers reset their aim and distance on
// true, so asking again for the type already held must report false. The old type is read before
// activation.
bool SmartHumanoidController::ChangeWeaponType(Weapons::WeaponArchetype archetype) {
    Weapons::SmartHumanoidWeaponController* wc = WeaponController.get();
    if (!wc) return false;
    const Weapons::Weapon* before = wc->CurrentWeapon();
    const bool had = before && before->Archetype == archetype;
    return wc->ActivateWeaponByType(archetype) && !had;
}

// Takes plain metres. With the defaults of 2 and 15, a target at 1.5 m calls for melee and one at
// 8 m for a gun. At exactly 2 m, or at 15 m and beyond, the current weapon stays.
void SmartHumanoidController::SwitchOnComfortWeapon(float range) {
    Weapons::SmartHumanoidWeaponController* wc = WeaponController.get();
    if (!wc) return;
    const Weapons::Weapon* w = wc->CurrentWeapon();
    const bool ranged = CurrentWeaponIsRanged();
    const bool melee = w && w->Archetype == Weapons::WeaponArchetype::Melee;
    if (MeleeWeaponDistance < range && range < RangeAttackDistance && !ranged) {
        if (ChangeWeaponType(Weapons::WeaponArchetype::Ranged)) attackDistance = RangeAttackDistance;
    }
    if (range < MeleeWeaponDistance && !melee) {
        if (ChangeWeaponType(Weapons::WeaponArchetype::Melee)) {
            previousAim = false;
            attackDistance = MeleeAttackDistance;
        }
    }
}

// Edits the attack state in place, and Update then passes that same state to the motor. Aim is
// held for 2 s after its release: let go at 10 s, it stays up until 12 s.
void SmartHumanoidController::UpdateAttack(Character::AttackState& s) {
    const float now = engine::Time::time();
    if (!s.Aim && previousAim) {
        lastAimTime = now;
        smoothAim = true;
    }
    // Stores the raw aim, before the hold below forces it on. Stored afterwards, the hold would
    // look like a new release on the next frame and renew itself without end.
    previousAim = s.Aim;
    if (smoothAim) {
        if (now - lastAimTime < AimDelay)
            s.Aim = true;
        else
            smoothAim = false;
    }
    // Refilled on each frame the friend is in the way, so the side-step lasts 1 s beyond the last
    // such frame.
    if (s.RangedAttackState == Character::RangedAttackState::ShootInFriendly) strafeTimer = StrafeTime;
    Weapons::SmartHumanoidWeaponController* wc = WeaponController.get();
    // The switch to melee comes before the attack call, so an empty gun is already put away when
    // Attack runs.
    if (wc && !wc->CheckCurrentWeaponAmmoExist() && ChangeWeaponType(Weapons::WeaponArchetype::Melee)) {
        previousAim = false;
        attackDistance = MeleeAttackDistance;
    }
    if (s.CanAttack && wc) wc->Attack(enemyTarget.get());
}

void SmartHumanoidController::DropGunOnDeath() {
    UI::PickUpManager* pickups = UI::PickUpManager::Instance();
    const engine::Transform* t = rootTransform.get();
    if (!pickups || !t) return;
    // One unit to the body's left, so the pickup does not appear inside it. This needs
    // rootTransform, hence the early return when it is unbound.
    const Vec3 at = t->position() - t->right();
    const auto* game = Managers::GameManager::Instance();
    const bool transformers = game && game->IsTransformersGame;
    const BaseStatusNPC* status = currentStatus.get();
    // In this mode bullets are never dropped: a transformer leaves energy, and others leave
    // nothing.
    if (transformers) {
        if (status && status->isTransformer) pickups->GenerateEnergyOnPoint(at);
        return;
    }
    if (!CurrentWeaponIsRanged()) return;
    pickups->GenerateBulletsOnPoint(at, WeaponController->CurrentWeapon()->AmmoType);
}

// ---- the per-frame step ----

Vec3 SmartHumanoidController::CalculateMoveVectorWithObstaclesAvoid(Vec3 v, bool resetEvade, float evadeTime) {
    if (evadeTimer > 0.f) {
        // While the timer runs, the stashed direction replaces the requested one, so the NPC does
        // not turn straight back into the obstacle. An empty stash takes the current request.
        if (stashedMoveVector.sqrMagnitude() <= 0.f) stashedMoveVector = v;
        v = stashedMoveVector;
        if (resetEvade) {
            evadeTimer -= engine::Time::deltaTime();
            if (evadeTimer <= 0.f) stashedMoveVector = {};
        }
    }
    if (frontBlocked && rootTransform) {
        const Vec3 right = rootTransform->right();
        // Adds a full step sideways: forward (0, 0, 1) plus right (1, 0, 0) flattens to about
        // (0.71, 0, 0.71), 45° to the right. It goes left only when the right alone is blocked. If
        // the front stays blocked, each call bends the stashed direction further.
        v = rightBlocked && !leftBlocked ? v - right : v + right;
        v = FlatDirection(v);
        stashedMoveVector = v;
        evadeTimer = evadeTime;
    }
    return v;
}

// Turns the last decision into one motor request per frame. Later blocks override earlier ones:
// standing or path following first, then flight, then the side-step.
void SmartHumanoidController::Update() {
    if (!IsInited() || !rootTransform) return;
    SmartHumanoidAnimationController* ac = AnimationController.get();
    if (ac && ac->CantMove()) return;
    // Puts this object back on its parent's origin and facing, undoing any offset it picked up.
    transform().SetLocalPosition({});
    transform().SetLocalRotation(engine::Quat::identity());
    Weapons::SmartHumanoidWeaponController* wc = WeaponController.get();
    currentAttackState = wc ? wc->UpdateAttackState(attackEnemy) : Character::AttackState{};
    UpdateAttack(currentAttackState);

    const float dt = engine::Time::deltaTime();
    const Vec3 pos = rootTransform->position();
    const Vec3 up = Vec3::up() * TargetHeightOffset;
    Vec3 lookPos = pos + rootTransform->forward() + up;
    Vec3 dir;
    float wanted = 0.f;
    engine::NavMeshAgent* agent = NavMeshAgent.get();
    const bool agentLive = agent && agent->isActiveAndEnabled() && agent->isOnNavMesh();
    // The agent does not move itself, so it has to be told where the body is before its steering
    // target is read below.
    if (agentLive) agent->SetNextPosition(pos);
    const HitEntity* target = enemyTarget.get();
    // Averages the ground direction through the filter, with z carried in the filter's y, then
    // makes it a unit vector again, since an average of differing directions is shorter than 1.
    const auto smooth = [this](Vec3 d) {
        velocityFilter.AddSample({d.x, d.z});
        return FlatDirection({velocityFilter.value.x, 0.f, velocityFilter.value.y});
    };
    if (!moveToDestination) {
        if (agentLive) agent->SetIsStopped(true);
        lookPos = enemyTargetPosition + up;
        if (target) {
            dir = FlatDirection(target->transform().position() - pos);
            // CamMove still points at the target, with a length of only 0.01, while wanted stays 0
            // and the forward speed runs down.
            moveSpeed = 0.01f;
        }
    } else if (agentLive && agent->hasPath()) {
        Vec3 v = smooth(FlatDirection(agent->steeringTarget() - pos));
        // Obstacle avoidance is left out during an attack, so the path direction is not swerved.
        if (!attackEnemy) v = CalculateMoveVectorWithObstaclesAvoid(v, true, EvadeTime);
        dir = v;
        lookPos = pos + v + up;
        wanted = moveSpeed;
    }
    if (currentActionState == ActionState::RunOut && target) {
        Vec3 v = smooth(FlatDirection(pos - target->transform().position()));
        v = CalculateMoveVectorWithObstaclesAvoid(v, true, RunOutEvadeTime);
        dir = v;
        lookPos = pos + v + up;
        wanted = moveSpeed;
    }
    Vec3 sideways;
    // Overrides both branches above: forward speed heads for 0 and the body faces the target while
    // sideways carries the step.
    if (strafeTimer > 0.f) {
        dir = FlatDirection(enemyTargetPosition - pos);
        sideways.x = rightBlocked && !leftBlocked ? -1.f : 1.f;
        wanted = 0.f;
        strafeTimer -= dt;
    }
    // Closes a share of the gap each frame: at 0.02 s that is 4 %, so from 0 toward 1 the first
    // step gives 0.04. The cap at 1 keeps a frame longer than 0.5 s from overshooting.
    smoothedSpeed += (wanted - smoothedSpeed) * std::min(LerpMult * dt, 1.f);
    // The value feeds into itself, so a single NaN would otherwise stay for good.
    if (!std::isfinite(smoothedSpeed)) smoothedSpeed = 0.f;
    input.CamMove = dir * moveSpeed;
    // x is the side-step and y the smoothed forward speed; z stays 0, as nothing sets it.
    input.InputMove = {sideways.x, smoothedSpeed, sideways.z};
    input.LookPos = lookPos;
    input.SmoothAimRotation = input.AimTurn = true;
    input.AttackState = currentAttackState;
    if (ac) ac->Move(input);
    // Cleared only after the flags have steered this frame, so an old report cannot cause a swerve
    // on the next.
    DropSensorStatus();
}

}  // namespace Game::Enemy
