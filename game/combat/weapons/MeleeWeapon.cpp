/*
 * Runs melee swings from the cooldown check to the damage event. MeleeAttack starts two timed
 * routines per matching swing, which enable and disable that swing's trigger collider; the trigger
 * filters what enters it and hands accepted victims back to the weapon through InflictFromTrigger.
 * Start finds the player and stores the base timings, which must happen before UpdateDelay can
 * scale them. Init and DeInit frame the time the weapon is in use, and DeInit cancels any swing
 * under way.
 */
#include "game/combat/weapons/MeleeWeapon.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/Player.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"

namespace Game::Weapons {

namespace {

// Maps a touched piece to the entity that takes the hit, so several pieces of one body count as
// one victim. The result is null for a null input or an empty reference, which the caller has to
// check.
Character::HitEntity* StandIn(Character::HitEntity* e) {
    if (auto* piece = dynamic_cast<Enemy::BodyPartDamageReciever*>(e)) return piece->RerouteEntity.get();
    if (auto* bone = dynamic_cast<Enemy::RagdollDamageReciever*>(e)) return bone->RdStatus.get();
    return e;
}

}  // namespace

// --- MeleeDamageTrigger ---

void MeleeDamageTrigger::Init(MeleeWeapon* weapon) {
    if (!DamageTrigger) DamageTrigger = engine::Ref<engine::Collider>(gameObject().GetComponent<engine::Collider>());
    if (!DamageTrigger) {
        engine::Log::Once("MeleeDamageTrigger.NoCollider." + gameObject().name,
                          "MeleeDamageTrigger on '{}' has no collider; its swing hits nothing", gameObject().name);
    }
    // Looked up again on each Init, because the weapon can be under a different character than
    // last time.
    HitEntity* o = gameObject().GetComponentInParent<HitEntity>();
    if (auto* piece = dynamic_cast<Enemy::BodyPartDamageReciever*>(o)) o = piece->RerouteEntity.get();
    owner = engine::Ref<HitEntity>(o);
    parentWeapon = engine::Ref<MeleeWeapon>(weapon);
}

void MeleeDamageTrigger::SetAttackStatus(bool status) {
    if (engine::Collider* c = DamageTrigger.get()) c->SetEnabled(status);
    if (status) {
        hitedObjectsList.clear();
        hitedRobotsList.clear();
    }
}

bool MeleeDamageTrigger::IsOpen() const {
    const engine::Collider* c = DamageTrigger.get();
    return c && c->enabled();
}

bool MeleeDamageTrigger::RecordRobot(Enemy::HealthController* robot) {
    for (const auto& r : hitedRobotsList)
        if (r.get() == robot) return false;
    hitedRobotsList.emplace_back(robot);
    return true;
}

void MeleeDamageTrigger::OnTriggerEnter(engine::Collider& other) {
    HitEntity* victim = StandIn(other.gameObject().GetComponent<HitEntity>());
    if (!victim || victim == owner.get()) return;
    for (const auto& v : hitedObjectsList)
        if (v.get() == victim) return;
    // Tested before the victim is recorded, so a refused entity is judged afresh if it enters
    // again during the swing.
    if (!Weapon::CanHit(owner.get(), victim)) return;
    if (DebugLog) engine::Log::Debug("MeleeDamageTrigger '{}' hits '{}'", gameObject().name, victim->gameObject().name);
    // Recorded before the damage is raised, so another entry caused by the event's handlers
    // already finds the victim in the list.
    hitedObjectsList.emplace_back(victim);
    if (MeleeWeapon* w = parentWeapon.get()) w->InflictFromTrigger(*this, victim);
}

// --- MeleeWeapon ---

void MeleeWeapon::Start() {
    Archetype = WeaponArchetype::Melee;
    Weapon::Start();
    HitEntity* o = WeaponOwner();
    if (!o) o = gameObject().GetComponentInParent<HitEntity>();
    player = engine::Ref<Character::Player>(dynamic_cast<Character::Player*>(o));
    // Comes last because it reads the attack speed of the player found just above.
    InitUpgrades();
}

float MeleeWeapon::PlayerAttackSpeed(const Character::Player& p) const {
    const float s = p.stats.GetPlayerStat(Character::Stats::StatsList::MeleeWeaponAttackSpeed);
    if (s > 0.f) return s;
    engine::Log::Once("MeleeWeapon.NoAttackSpeed",
                      "The hero has no MeleeWeaponAttackSpeed stat; melee weapons swing at speed 1");
    return 1.f;
}

void MeleeWeapon::InitUpgrades() {
    // The base delay and lengths are copied before UpdateDelay divides the live values. A second
    // call would take the already divided values as the base, and the speed would compound.
    baseDelay = AttackDelay;
    animationsLength.assign(MeleeAnimations.size(), 0.f);
    for (size_t i = 0; i < MeleeAnimations.size(); ++i) {
        MeleeAnim& swing = MeleeAnimations[i];
        if (MeleeDamageTrigger* t = swing.DamageTrigger.get()) {
            t->Init(this);
            t->Damage = Damage;
            t->SetAttackStatus(false);
        }
        animationsLength[i] = swing.AnimationLength;
    }
    if (const Character::Player* p = player.get()) {
        const float s = PlayerAttackSpeed(*p);
        meleeWeaponPlayerAttackSpeed = s;
        UpdateDelay(s);
    }
}

void MeleeWeapon::UpdateDelay(float speed) {
    // A size mismatch means the base lengths do not belong to the current swing list. The negated
    // comparison also turns away a NaN speed.
    if (animationsLength.size() != MeleeAnimations.size() || !(speed > 0.f)) return;
    if (animationsLength.empty() && baseDelay <= 0.f) return;  // not initialised yet
    // Dividing the stored base keeps repeated updates from adding up: with a base delay of 1.2 s
    // and speed 1.5 the delay is 0.8 s, and a 0.9 s swing becomes 0.6 s.
    AttackDelay = baseDelay / speed;
    for (size_t i = 0; i < MeleeAnimations.size(); ++i) MeleeAnimations[i].AnimationLength = animationsLength[i] / speed;
}

void MeleeWeapon::UpdateStats(Character::Player* p) {
    if (!p) return;
    const float s = PlayerAttackSpeed(*p);
    // The last applied speed starts at 1 and only rises, so an equal or lower stat leaves the
    // timings alone.
    if (s <= meleeWeaponPlayerAttackSpeed) return;
    UpdateDelay(s);
    meleeWeaponPlayerAttackSpeed = s;
}

Character::MeleeAttackState MeleeWeapon::GetMeleeAttackState() {
    // Asking does not start the cooldown; only MeleeAttack sets lastAttackTime. With a delay of
    // 0.8 s and a swing at 10 s, a call at 10.5 s returns Idle and one at 11 s picks a swing.
    if (AttackDelay > static_cast<float>(engine::Time::time()) - lastAttackTime) return Character::MeleeAttackState::Idle;
    if (MeleeAnimations.empty()) return Character::MeleeAttackState::None;
    animationRandom = engine::Random::Range(0, static_cast<int>(MeleeAnimations.size()));
    return MeleeAnimations[static_cast<size_t>(animationRandom)].AnimationState;
}

void MeleeWeapon::Init() {
    Weapon::Init();
    // A pooled kit changes hands: the triggers learn their current owner.
    for (MeleeAnim& swing : MeleeAnimations)
        if (MeleeDamageTrigger* t = swing.DamageTrigger.get()) t->Init(this);
    DamageTriggerActivator(true);
}

void MeleeWeapon::DeInit() {
    // Pending routines are stopped before the triggers are deactivated, otherwise a delayed
    // opening could still enable a collider after the weapon was put away.
    StopSwing();
    DamageTriggerActivator(false);
}

void MeleeWeapon::DamageTriggerActivator(bool activate) {
    for (MeleeAnim& swing : MeleeAnimations) {
        MeleeDamageTrigger* t = swing.DamageTrigger.get();
        if (!t) continue;
        // The collider is shut before the object is activated, so activation alone never leaves a
        // trigger open.
        t->SetAttackStatus(false);
        t->gameObject().SetActive(activate);
        if (activate) t->Damage = Damage;
    }
}

void MeleeWeapon::StopSwing() {
    // Routines go first and colliders second; the triggers of the running swing are listed apart
    // so that only those need closing.
    for (engine::RoutineHandle h : swingRoutines_) StopRoutine(h);
    swingRoutines_.clear();
    for (const auto& t : swingTriggers_)
        if (MeleeDamageTrigger* tr = t.get()) tr->SetAttackStatus(false);
    swingTriggers_.clear();
}

engine::Routine MeleeWeapon::OpenTrigger(engine::Ref<MeleeDamageTrigger> trigger, float delay) {
    co_await engine::Seconds(delay);
    // The trigger is looked up after the wait because it may have been destroyed in the meantime.
    if (MeleeDamageTrigger* t = trigger.get()) t->SetAttackStatus(true);
}

engine::Routine MeleeWeapon::CloseTrigger(engine::Ref<MeleeDamageTrigger> trigger, float delay) {
    co_await engine::Seconds(delay);
    if (MeleeDamageTrigger* t = trigger.get()) t->SetAttackStatus(false);
}

void MeleeWeapon::MeleeAttack(int32_t attackState) {
    if (!isActiveAndEnabled()) return;
    // Several entries may share one animation state. The previous swing is stopped only at the
    // first match; stopping at each match would cancel the routines just started for the earlier
    // one.
    bool stopped = false;
    for (MeleeAnim& swing : MeleeAnimations) {
        if (static_cast<int32_t>(swing.AnimationState) != attackState) continue;
        if (!stopped) {
            StopSwing();
            stopped = true;
        }
        lastAttackTime = static_cast<float>(engine::Time::time());
        if (swing.DamageTrigger) {
            swingTriggers_.push_back(swing.DamageTrigger);
            // A 1 s swing opens at 0.2 s and closes at 1 s; at attack speed 2 the length is 0.5 s,
            // so it opens at 0.1 s and closes at 0.5 s.
            swingRoutines_.push_back(StartRoutine(OpenTrigger(swing.DamageTrigger, swing.AnimationLength / 5.f)));
            swingRoutines_.push_back(StartRoutine(CloseTrigger(swing.DamageTrigger, swing.AnimationLength)));
        }
        PerformAttackEvent.Invoke(this);
    }
    HitAlarm();
}

void MeleeWeapon::HitAlarm() {
    Character::Player* p = player.get();
    // Weapons held by anyone but the player raise no alarm.
    if (!p) return;
    Combat::EntityManager::Instance().OverallAlarm(p, nullptr, transform().position(), AlarmRange);
}

void MeleeWeapon::SetDamage(float newDamage) {
    Damage = newDamage;
    // Each trigger keeps its own copy of the damage, which MeleeDamageRobot reads, so the copies
    // have to follow the weapon's value.
    for (MeleeAnim& swing : MeleeAnimations)
        if (MeleeDamageTrigger* t = swing.DamageTrigger.get()) t->Damage = newDamage;
}

void MeleeWeapon::InflictFromTrigger(MeleeDamageTrigger& trigger, HitEntity* victim) {
    const engine::Vec3 from = trigger.transform().position();
    const engine::Vec3 to = victim->transform().position() + victim->NPCShootVectorOffset() - from;
    // The limit is on the squared length, so a distance of about a millionth of a metre or less
    // counts as coinciding and avoids normalising a near-zero vector.
    const engine::Vec3 hitVector = to.sqrMagnitude() > 1e-12f ? to.normalized() : engine::Vec3();
    InflictDamageEvent.Invoke(this, trigger.owner.get(), victim, from, hitVector, 0.f);
    PlayHitSound(from);
}

// --- MeleeDamageRobot ---

void MeleeDamageRobot::OnTriggerEnter(engine::Collider& other) {
    auto* robot = other.gameObject().GetComponent<Enemy::HealthController>();
    if (!robot) {
        if (engine::Rigidbody* body = other.attachedRigidbody())
            robot = body->gameObject().GetComponent<Enemy::HealthController>();
    }
    auto* trigger = gameObject().GetComponent<MeleeDamageTrigger>();
    // RecordRobot stands last because it changes the list: it runs only once both the robot and
    // the trigger are known, and false means this swing already counted the robot.
    if (!robot || !trigger || !trigger->RecordRobot(robot)) return;
    robot->SubtractHealth(static_cast<int>(trigger->Damage));
}

}  // namespace Game::Weapons
