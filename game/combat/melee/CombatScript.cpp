/*
 * Turns attack and counter presses into melee moves and lands their hits. A press passes the
 * body's check, chooses a target and goes through Attack, which picks the chain entry, to
 * AttackType, which fires the trigger, starts the attack window and dashes the hero. The hit comes
 * later, when animation events call the hit methods, which act on whatever lockedTarget holds by
 * then. isAttackingEnemy is raised and cleared by the attack coroutine and holds back new presses
 * in between. Awake has to run first, since it finds the collaborators and checks the chain
 * arrays.
 */
#include "game/combat/melee/CombatScript.h"

#include <cmath>
#include <string>

#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/tweens/Tween.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/powers/RobotPowers.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/AttackTrailController.h"
#include "game/combat/melee/EnemyDetection.h"
#include "game/combat/melee/ParticleSystemScript.h"
#include "game/foundation/NiceVibrationnManager.h"

namespace Game::Combat {

using engine::Vec3;
using Game::Enemy::EnemyManager;
using Game::Enemy::EnemyScript;

namespace {

constexpr float kTurnTime = 0.2f;            // s, every turn toward a target
constexpr float kRetargetDash = 0.1f;        // s
constexpr float kCounterWindow = 0.2f;       // s
constexpr float kHitReaction = 0.5f;         // s
constexpr float kFollowSmooth = 1.f;         // the camera's smoothY while fighting
constexpr float kRestSmooth = 0.25f;         // and after
constexpr float kAfterWindow1 = 0.2f, kAfterWindow2 = 0.25f;  // s
constexpr float kMinImpulseGain = 3.f;

// Sets an animator trigger; where the controller declares the name as a flag
// (the hero's "Dodge", which its dodge clip clears), sets the flag instead.
void Fire(engine::Animator* a, const std::string& name) {
    if (!a || !a->isInitialized()) return;
    if (const auto& c = a->controller())
        for (const engine::AnimatorParameter& p : c->parameters)
            if (p.name == name && p.type == engine::AnimatorParameterType::Bool) {
                a->SetBool(name, true);
                return;
            }
    a->SetTrigger(name);
}

void Shake(bool strong) {
    if (EffectManager* effects = EffectManager::Instance()) {
        if (strong) effects->Create<CameraShake>()->Play();
        else effects->Create<CameraShakeMild>()->Play();
    }
}

Game::GlobalComponent::NiceVibrationnManager* Haptics() {
    return Game::GlobalComponent::NiceVibrationnManager::instance();
}

}  // namespace

void CombatScript::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("OnAttack", &CombatScript::OnAttack);
    t.Add("OnCounter", &CombatScript::OnCounter);
    t.Add("OnSkill", &CombatScript::OnSkill);
    t.Add("SkillEnd", &CombatScript::SkillEnd);
    DeclareSkillReceivers(t);
    DeclarePropReceivers(t);
    t.Add("DamageEvent", &CombatScript::DamageEvent);
    t.Add("MoveTowardsAnimationEvent", &CombatScript::MoveTowardsAnimationEvent);
    t.Add("CustomMoveTowardsAnimationEvent", &CombatScript::CustomMoveTowardsAnimationEvent);
    t.Add("HitEvent", &CombatScript::HitEvent);
    t.Add("CustomHitEvent", &CombatScript::CustomHitEvent);
    t.Add("FakeHitEvent", &CombatScript::FakeHitEvent);
    t.Add("FakeHitRealActionEvent", &CombatScript::FakeHitRealActionEvent);
    t.Add("DeathBlow", &CombatScript::DeathBlow);
    t.Add("SlowMotionAnimationEvent", &CombatScript::SlowMotionAnimationEvent);
    t.Add("NewSlowMotionAnimationEvent", &CombatScript::NewSlowMotionAnimationEvent);
    t.Add("SetTimeScale", &CombatScript::SetTimeScale);
    t.Add("SetTimeScaleInstant", &CombatScript::SetTimeScaleInstant);
    t.Add("ShakeCamera", &CombatScript::ShakeCamera);
    t.Add("Vibrate", &CombatScript::Vibrate);
    t.Add("HideHit", &CombatScript::HideHit);
    t.Add("LerpCharacterAcceleration", &CombatScript::LerpCharacterAcceleration);
}

void CombatScript::Awake() {
    if (!enemyManager.get()) enemyManager = engine::Ref<EnemyManager>(engine::FindObjectOfType<EnemyManager>());
    if (!animator.get()) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (!attackTrailController.get())
        attackTrailController = engine::Ref<AttackTrailController>(GetComponent<AttackTrailController>());
    if (!enemyDetection.get()) enemyDetection = engine::Ref<EnemyDetection>(GetComponentInChildren<EnemyDetection>(true));
    if (!impulseSource.get())
        impulseSource = engine::Ref<engine::CameraImpulseSource>(GetComponentInChildren<engine::CameraImpulseSource>(true));
    SwitchEnemy = 1;
    // Decided once: a refused chain stays off even if the arrays are corrected later. Attack tests
    // ChainUsable again as well, because the arrays are public and can change after waking.
    chainRefused_ = !ChainUsable();
    if (chainRefused_)
        engine::Log::Error("CombatScript on '{}': the attack chain needs {} or more entries in attacks ({}), "
                           "attacksCoolDown ({}) and punchPositionIndex ({}), all of one length; attacks are off",
                           gameObject().name, kChainLength, attacks.size(), attacksCoolDown.size(),
                           punchPositionIndex.size());
}

bool CombatScript::ChainUsable() const {
    const size_t n = attacks.size();
    return n >= static_cast<size_t>(kChainLength) && attacksCoolDown.size() == n && punchPositionIndex.size() == n;
}

// ---- small helpers ----

Game::Character::CharacterController::AnimationController* CombatScript::Body() const {
    using Game::Character::CharacterController::AnimationController;
    AnimationController* body = GetComponent<AnimationController>();
    if (!body)
        if (Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance())
            body = pm->AnimationController.get();
    return body;
}

bool CombatScript::CanDoAnything() const {
    const auto* body = Body();
    return body && body->CanDoAnything();
}

int32_t CombatScript::LivingCount() const {
    EnemyManager* group = enemyManager.get();
    return group ? group->AliveEnemyCount() : 0;
}

EnemyScript* CombatScript::LiveTarget() const {
    EnemyScript* target = lockedTarget.get();
    return target && target->gameObject().activeInHierarchy() ? target : nullptr;
}

float CombatScript::TargetDistance(const EnemyScript* target) const {
    // With no target the distance is 100, which lies beyond kFarDistance (30).
    if (!target) return 100.f;
    return Vec3::Distance(transform().position(), target->transform().position());
}

bool CombatScript::isLastHit() const {
    const EnemyScript* target = lockedTarget.get();
    // Health of 1 or less counts as one hit from the end, whatever attackMultiplier is. With two
    // enemies alive the answer is false even for a target at health 1.
    return target && LivingCount() == 1 && target->currentHealth <= 1.f;
}

Vec3 CombatScript::TargetOffset(const engine::Transform& target) const {
    const Vec3 hero = transform().position();
    const Vec3 at = target.position();
    // A hero already inside the stop distance stays put, where the formula below would push it
    // back. From 5 m away the result lies 0.95 m short of the target, a dash of 4.05 m.
    if (Vec3::Distance(hero, at) <= kDashStop) return hero;
    return at + (hero - at).normalized() * kDashStop;
}

// ---- attack ----

void CombatScript::OnAttack() {
    if (CanDoAnything()) AttackCheck();
}

void CombatScript::AttackCheck() {
    if (isAttackingEnemy) return;
    EnemyDetection* probe = enemyDetection.get();
    if (!probe || !probe->CurrentTarget()) {
        if (!enemyManager.get()) enemyManager = engine::Ref<EnemyManager>(engine::FindObjectOfType<EnemyManager>());
        EnemyManager* group = enemyManager.get();
        if (!group || group->AliveEnemyCount() == 0) {
            Attack(nullptr, 0.f);
            return;
        }
        EnemyScript* locked = lockedTarget.get();
        // Without a probe target, a living lock is re-chosen on every second press: SwitchEnemy 1
        // keeps the target and drops to 0, and the next press finds 0, sets it back to 1 and takes
        // the closest enemy. An empty or dead lock is replaced at once.
        if (SwitchEnemy <= 0 || !locked || locked->currentHealth <= 0.f) {
            SwitchEnemy = 1;
            lockedTarget = engine::Ref<EnemyScript>(group->ClosestEnemy(this));
        } else {
            --SwitchEnemy;
        }
    }
    if (PlayerCamera* camera = PlayerCamera::Instance()) {
        camera->StopTimer();
        camera->ExternalFollowCamera = true;
    }
    // With input above 0.2 the probe's target replaces the lock, even when that is none; the next
    // step then falls back to the closest enemy.
    if (probe && probe->InputMagnitude() > 0.2f) lockedTarget = engine::Ref<EnemyScript>(probe->CurrentTarget());
    if (!lockedTarget.get())
        if (EnemyManager* group = enemyManager.get()) lockedTarget = engine::Ref<EnemyScript>(group->ClosestEnemy(this));
    EnemyScript* target = lockedTarget.get();
    Attack(target, TargetDistance(target));
}

void CombatScript::Attack(EnemyScript* target, float distance) {
    if (chainRefused_ || !ChainUsable()) return;
    const int n = static_cast<int>(attacks.size());
    // The counter steps before it is used, so from its initial 0 the first attack has count 1.
    // Repeat wraps it: with four entries, 3 + 1 gives 0. The clamp keeps the index valid after the
    // trip through float.
    animationCount = std::clamp(static_cast<int>(engine::Mathf::Repeat(static_cast<float>(animationCount + 1),
                                                                      static_cast<float>(n))),
                                0, n - 1);
    const bool lastHit = isLastHit();
    int k = lastHit ? engine::Random::Range(0, n) : animationCount;
    attackNumber = k;
    attackCooldown = attacksCoolDown[static_cast<size_t>(k)];
    if (!target) {
        AttackType(attacks[static_cast<size_t>(k)], attackCooldown, nullptr, 0.f);
        return;
    }
    if (distance < kFarDistance) {
        // With counts 0, 1, 2, 3 a target beyond 3 m gets entries 0, 3, 0, 0 and a nearer one gets
        // 1, 1, 2, 3. A last hit within 3 m takes entry 0. Entry 3 is reached even from count 1,
        // so the arrays need four entries.
        if (TargetDistance(lockedTarget.get()) > kNearDistance) k = k == 1 ? 3 : 0;
        else if (lastHit) k = 0;
        else if (k == 0) k = 1;
        // attackNumber must follow the remapped k, because the hit events use it to pick the sound
        // and the limb.
        attackNumber = k;
        attackCooldown = attacksCoolDown[static_cast<size_t>(k)];
        AttackType(attacks[static_cast<size_t>(k)], attackCooldown, target, kDashDuration);
    } else {
        // Dropping the lock first makes isLastHit false inside AttackType, so a ground punch keeps
        // its 0.2 s window and starts no final blow. Hit events find no target until something
        // locks one again.
        lockedTarget = {};
        AttackType("GroundPunch", kGroundPunchWindow, nullptr, 0.f);
    }
    // The gain grows with distance but does not fall below 3: 1.5 m gives 3, 12 m gives 12. An
    // attack without a target has already returned and leaves the gain as it was.
    if (engine::CameraImpulseSource* impulse = impulseSource.get())
        impulse->amplitudeGain = std::max(distance, kMinImpulseGain);
}

void CombatScript::AttackType(const std::string& attackTrigger, float cooldown, EnemyScript* target,
                              float movementDuration) {
    Fire(animator.get(), attackTrigger);
    // The previous window has to be stopped first, or its timer would clear isAttackingEnemy and
    // reset the time scale in the middle of this attack.
    StopRoutine(attackCoroutine);
    const bool lastHit = isLastHit();
    attackCoroutine = StartRoutine(AttackRoutine(lastHit ? kLastHitWindow : cooldown));
    if (lastHit) StartRoutine(FinalBlowRoutine());
    if (target) {
        // The dash goal is computed once, from where the target stands now, so the target is told
        // to stop first.
        target->StopMoving();
        MoveTorwardsTarget(target, movementDuration);
    }
}

engine::Routine CombatScript::AttackRoutine(float duration) {
    // A final blow in progress owns the time scale, so both writes here are skipped while it
    // holds. Otherwise the game runs at 1.45, and a 0.7 s window takes about 0.48 s of real time.
    if (!FinalBlowHolds()) engine::Time::SetTimeScale(kAttackTimeScale);
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->smoothY = kFollowSmooth;
    isAttackingEnemy = true;
    co_await engine::Seconds(duration);
    if (!FinalBlowHolds()) engine::Time::SetTimeScale(1.f);
    isAttackingEnemy = false;
    // Presses are accepted again from here, but the camera waits another 0.45 s. An attack begun
    // in that time stops this routine, so the fighting camera lasts through a combo.
    co_await engine::Seconds(kAfterWindow1);
    co_await engine::Seconds(kAfterWindow2);
    if (PlayerCamera* camera = PlayerCamera::Instance()) {
        camera->smoothY = kRestSmooth;
        camera->ExternalFollowCamera = false;
    }
}

void CombatScript::TurnAndDash(EnemyScript& target, float duration) {
    OnTrajectory.Invoke(&target);
    engine::Tween::LookAt(transform(), target.transform().position(), kTurnTime);
    engine::Tween::Move(transform(), TargetOffset(target.transform()), duration);
}

void CombatScript::MoveTorwardsTarget(EnemyScript* target, float duration) {
    if (target) TurnAndDash(*target, duration);
}

void CombatScript::LookTorwardsTarget(EnemyScript* target, float duration) {
    if (!target) return;
    OnTrajectory.Invoke(target);
    engine::Tween::LookAt(transform(), target->transform().position(), duration);
}

void CombatScript::MoveTowardsAnimationEvent() { CustomMoveTowardsAnimationEvent(kRetargetDash); }

void CombatScript::CustomMoveTowardsAnimationEvent(float moveDuration) {
    EnemyManager* group = enemyManager.get();
    if (!group || group->AliveEnemyCount() <= 0) return;
    // The lock is chosen anew in mid-clip, so the hit events that follow act on the enemy closest
    // at this moment. If even that one is 30 m or more away, the lock is cleared and those events
    // do nothing.
    lockedTarget = engine::Ref<EnemyScript>(group->ClosestEnemy(this));
    EnemyScript* target = lockedTarget.get();
    if (!target) return;
    if (TargetDistance(target) >= kFarDistance) {
        lockedTarget = {};
        return;
    }
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->smoothY = kFollowSmooth;
    TurnAndDash(*target, moveDuration);
}

// ---- counter ----

void CombatScript::OnCounter() {
    if (CanDoAnything()) CounterCheck();
}

void CombatScript::CounterCheck() {
    EnemyManager* group = enemyManager.get();
    if (!group) return;
    const bool preparing = group->AnEnemyIsPreparingAttack();
    if (!preparing) {
        OnAttack();
        return;
    }
    if (isCountering || isAttackingEnemy) return;
    if (EnemyScript* locked = lockedTarget.get()) locked->damageMultiplier = attackMultiplier;
    lockedTarget = engine::Ref<EnemyScript>(ClosestCounterEnemy());
    EnemyScript* target = lockedTarget.get();
    // Raised before the null check, so listeners must accept null, which they get when the group's
    // list is empty.
    OnCounterAttack.Invoke(target);
    if (!target) return;
    const float distance = TargetDistance(target);
    if (distance > kCounterDistance) {
        Attack(target, distance);
        return;
    }
    Fire(animator.get(), "Dodge");
    engine::Tween::LookAt(transform(), target->transform().position(), kTurnTime);
    // The step is 1 m along the target's own facing, starting where the hero stands, so an enemy
    // facing the hero sends it 1 m backwards.
    engine::Tween::Move(transform(), transform().position() + target->transform().forward().normalized(), kTurnTime);
    StopRoutine(counterCoroutine);
    counterCoroutine = StartRoutine(CounterRoutine(kCounterWindow));
}

engine::Routine CombatScript::CounterRoutine(float duration) {
    isCountering = true;
    co_await engine::Seconds(duration);
    // The lock is read again after the wait, since the enemy may be gone by then; Attack then gets
    // null and plays a chain entry without a dash.
    EnemyScript* target = lockedTarget.get();
    Attack(target, TargetDistance(target));
    isCountering = false;
}

EnemyScript* CombatScript::ClosestCounterEnemy() const {
    EnemyManager* group = enemyManager.get();
    if (!group || group->allEnemies.empty()) return nullptr;
    EnemyScript* best = nullptr;
    // Only enemies in their warning and nearer than 100 m compete. When none qualifies, the first
    // entry of the group's list is returned, whether it is preparing or not.
    float bestDistance = 100.f;
    for (const auto& entry : group->allEnemies) {
        EnemyScript* e = entry.enemyScript.get();
        if (!e || !e->isPreparingAttack) continue;
        const float d = TargetDistance(e);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best ? best : group->allEnemies.front().enemyScript.get();
}

// ---- landing hits ----

void CombatScript::HitEvent() {
    EnemyScript* target = LiveTarget();
    if (!target || LivingCount() == 0) return;
    // Set before OnHit is raised, so a listener that reads the multiplier finds this hit's value.
    target->damageMultiplier = attackMultiplier;
    OnHit.Invoke(target);
    if (auto* robot = GetComponent<RobotPowers>()) {
        const auto k = static_cast<size_t>(attackNumber);
        if (k < robot->FightSound.size())
            if (engine::AudioSource* sound = robot->FightSound[k].get()) sound->Play();
    }
    Shake(false);
    // With the default array, attackNumber 1 reads limb 2, the right foot. The modulo keeps the
    // index in range if the array has become shorter since the attack began.
    AfterHit(punchPositionIndex[static_cast<size_t>(attackNumber) % punchPositionIndex.size()]);
}

void CombatScript::CustomHitEvent() {
    EnemyScript* target = LiveTarget();
    if (!target || LivingCount() == 0) return;
    target->damageMultiplier = attackMultiplier;
    OnHit.Invoke(target);
    Shake(true);
    AfterHit(punchPositionIndex[static_cast<size_t>(attackNumber) % punchPositionIndex.size()]);
}

// Shows a hit without dealing one: OnHit is not raised and the target is left alone, yet the hit
// counter goes up. The limb is the array's first entry, or the right hand when the array is empty.
void CombatScript::FakeHitEvent() {
    if (!LiveTarget()) return;
    Shake(false);
    AfterHit(punchPositionIndex.empty() ? 0 : punchPositionIndex.front());
}

void CombatScript::FakeHitRealActionEvent() {
    EnemyScript* target = LiveTarget();
    if (!target) return;
    target->FakePlayerHit(target);
    Shake(true);
    AfterHit(punchPositionIndex.empty() ? 0 : punchPositionIndex.front());
}

void CombatScript::DeathBlow() {
    EnemyScript* target = LiveTarget();
    if (!target) return;
    // The multiplier is in place before the target's own handler runs; OnHit is not raised, so its
    // listeners hear nothing of this blow.
    target->damageMultiplier = -1;
    target->OnPlayerHighHit(target);
    if (engine::Animator* a = target->animator.get(); a && a->isInitialized()) a->SetTrigger("DeathHigh");
    if (engine::GameObject* chain = target->chainParticle.get()) chain->SetActive(false);
    if (engine::GameObject* acid = target->acidParticle.get()) acid->SetActive(false);
    Shake(false);
    AfterHit(punchPositionIndex.empty() ? 0 : punchPositionIndex.front());
}

void CombatScript::AfterHit(int32_t limb) {
    if (auto* haptics = Haptics()) haptics->TriggerLightImpact();
    AttackTrailController* limbs = attackTrailController.get();
    // Without a limb there is no burst, but the haptic and the counter still run.
    engine::Transform* at = limbs ? limbs->GetParticlePosition(limb) : nullptr;
    punchPosition = engine::Ref<engine::Transform>(at);
    if (ParticleSystemScript* burst = punchParticle.get(); burst && at) burst->PlayParticleAtPosition(at->position());
    UpdateHitCounter();
}

void CombatScript::UpdateHitCounter() {
    // The pending hide is cancelled first; otherwise an earlier hit's timer would blank the
    // counter less than 3 s after this one.
    CancelInvoke("HideHit");
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    engine::Text* counter = pm ? pm->damageCounterText.get() : nullptr;
    if (!counter) return;
    engine::GameObject& shown = counter->gameObject();
    // The counter's visibility is the memory of the streak, so it is read before the object is
    // switched off below. Hits at 0, 2 and 4 s show 1, 2 and 3, and the text goes at 7 s; a hit at
    // 8 s shows 1 again.
    hitCount = shown.activeSelf() ? hitCount + 1 : 1;
    shown.SetActive(false);
    counter->text = std::to_string(hitCount) + kHitCounterSuffix;
    shown.SetActive(true);
    Invoke("HideHit", kHitCounterStay);
}

void CombatScript::HideHit() {
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    // hitCount is left as it is; the hidden object is what makes the next hit start from 1.
    if (engine::Text* counter = pm ? pm->damageCounterText.get() : nullptr) counter->gameObject().SetActive(false);
}

// ---- the hero's own hit reaction ----

void CombatScript::DamageEvent() {
    if (!CanDoAnything()) return;
    // Being hit ends the hero's streak at once instead of after the 3 s.
    HideHit();
    Fire(animator.get(), "Hit");
    StopRoutine(damageCoroutine);
    damageCoroutine = StartRoutine(DamageRoutine());
}

engine::Routine CombatScript::DamageRoutine() { co_await engine::Seconds(kHitReaction); }

void CombatScript::ShakeCamera() { Shake(false); }

void CombatScript::Vibrate() {
    if (auto* haptics = Haptics()) haptics->TriggerMediumImpact();
}

}  // namespace Game::Combat
