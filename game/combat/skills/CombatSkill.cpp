/*
 * Finds enemies around a skill, holds them, and turns the skill's moments into hits. GetEnemies
 * fills `enemies`, the list that the lift, slam, area blows and release work through; `caught_`
 * adds the height before the lift and the running lift routine. A grab goes through GetEnemies,
 * PullEnemiesUp and SmashEnemies, whose Slam routine takes each enemy off both lists and deals the
 * hit on landing; Release ends it early. With Activate cleared GetEnemies does nothing, and the
 * trigger and collision callbacks deal hits through ContactHit.
 */
#include "game/combat/skills/CombatSkill.h"

#include <algorithm>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/foundation/NiceVibrationnManager.h"
#include "game/foundation/scene/TimedBehaviours.h"

namespace Game::Combat {

using Enemy::BreakableObject;
using Enemy::EnemyScript;

namespace {

constexpr const char* kChokeState = "ChokeState";

void SetChoke(EnemyScript& enemy, int state) {
    if (engine::Animator* a = enemy.animator.get()) a->SetInteger(kChokeState, state);
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

bool Living(const EnemyScript* enemy) { return enemy && enemy->currentHealth > 0.f; }

}  // namespace

void CombatSkill::OnEnable() {
    if (attackType != AttackType::HulkThrow && attackType != AttackType::VenomSmasher) GetEnemies();
}

void CombatSkill::GetEnemies() {
    if (!Activate) return;
    colliders.clear();
    enemies.clear();
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), PowerRadius)) {
        colliders.emplace_back(c);
        EnemyScript* enemy = c->GetComponentInParent<EnemyScript>();
        // Living comes first because it also rejects a null enemy. Enemies that carry a
        // BreakableObject are left out of the list.
        if (!Living(enemy) || enemy->GetComponent<BreakableObject>()) continue;
        // One enemy can own several overlapping colliders; without this test it would be listed,
        // and later hit, once for each.
        const bool known = std::any_of(enemies.begin(), enemies.end(),
                                       [enemy](const engine::Ref<EnemyScript>& e) { return e.get() == enemy; });
        if (known) continue;
        enemies.emplace_back(enemy);
        if (attackType == AttackType::Grab) {
            // ContactHit skips a disabled script, so a held enemy takes no contact hits until Slam
            // or ReleaseOne enables it again. "ChokeState" is 1 from here, 2 at the top of the
            // lift and 0 on release.
            enemy->SetEnabled(false);
            SetChoke(*enemy, 1);
            SetShown(enemy->chockParticle, true);
            SetShown(enemy->shadowEffect, false);
            caught_[enemy] = Caught{enemy->transform().position().y, {}};
        } else if (attackType == AttackType::Smash) {
            SetShown(enemy->shadowEffect, false);
        }
    }
}

void CombatSkill::PullEnemiesUp(float GrabHeight) {
    grabHeight = GrabHeight;
    for (const engine::Ref<EnemyScript>& ref : enemies) {
        EnemyScript* enemy = ref.get();
        if (!enemy) continue;
        Caught& c = caught_[enemy];
        // The start height is read again because the enemy may have moved since it was gathered.
        // An older lift is stopped so that two lifts do not write the same position.
        c.startY = enemy->transform().position().y;
        StopRoutine(c.lift);
        c.lift = StartRoutine(Lift(ref, c.startY + GrabHeight));
    }
}

void CombatSkill::SmashEnemies(float smashHeight) {
    for (const engine::Ref<EnemyScript>& ref : enemies) {
        EnemyScript* enemy = ref.get();
        if (!enemy) continue;
        // Without a record the start height is worked back from the current one: at 5 m after a 3
        // m lift it is 2 m. A recorded startY is preferred, because an enemy still rising has not
        // gained the full height.
        float startY = enemy->transform().position().y - grabHeight;
        if (auto it = caught_.find(enemy); it != caught_.end()) {
            StopRoutine(it->second.lift);
            it->second.lift = {};
            startY = it->second.startY;
        }
        StartRoutine(Slam(ref, startY + smashHeight));
    }
}

// The handle is taken by value, so the coroutine owns its copy across frames. It is resolved again
// on each pass because the enemy may be destroyed in between.
engine::Routine CombatSkill::Lift(engine::Ref<EnemyScript> ref, float targetY) {
    while (EnemyScript* enemy = ref.get()) {
        engine::Vec3 p = enemy->transform().position();
        if (p.y >= targetY) {
            SetChoke(*enemy, 2);
            co_return;
        }
        // Clamping makes the last step land on the target: from 1.96 m with a target of 2 m, a
        // 0.02 s frame would otherwise reach 2.06 m. The next pass sees the height reached and
        // sets the second choke state.
        p.y = std::min(p.y + kLiftSpeed * engine::Time::deltaTime(), targetY);
        enemy->transform().SetPosition(p);
        co_await engine::NextFrame();
    }
}

engine::Routine CombatSkill::Slam(engine::Ref<EnemyScript> ref, float targetY) {
    while (EnemyScript* enemy = ref.get()) {
        engine::Vec3 p = enemy->transform().position();
        if (p.y <= targetY) break;
        p.y = std::max(p.y - kSlamSpeed * engine::Time::deltaTime(), targetY);
        enemy->transform().SetPosition(p);
        co_await engine::NextFrame();
    }
    EnemyScript* enemy = ref.get();
    if (!enemy) co_return;
    // Both records go before the hit, so a later Release or blow no longer counts this enemy as
    // caught.
    std::erase_if(enemies, [enemy](const engine::Ref<EnemyScript>& e) { return e.get() == enemy; });
    caught_.erase(enemy);
    SetChoke(*enemy, 0);
    SetShown(enemy->chockParticle, false);
    enemy->SetEnabled(true);
    Effects();
    enemy->damageMultiplier = attackMultiplier;
    enemy->OnPlayerHit(enemy);
}

void CombatSkill::ReleaseOne(EnemyScript& enemy) {
    if (auto it = caught_.find(&enemy); it != caught_.end()) {
        StopRoutine(it->second.lift);
        caught_.erase(it);
    }
    SetChoke(enemy, 0);
    SetShown(enemy.chockParticle, false);
    enemy.SetEnabled(true);
}

void CombatSkill::Release() {
    // Stopping the routines first keeps a lift or slam from moving an enemy already handed back.
    StopAllRoutines();
    for (const engine::Ref<EnemyScript>& ref : enemies)
        if (EnemyScript* enemy = ref.get()) ReleaseOne(*enemy);
    caught_.clear();
}

void CombatSkill::AreaBlow(int32_t multiplier, const char* reaction) {
    const auto caught = enemies;  // a hit may change the list
    for (const engine::Ref<EnemyScript>& ref : caught) {
        EnemyScript* enemy = ref.get();
        if (!Living(enemy)) continue;
        if (engine::Animator* a = enemy->animator.get()) a->applyRootMotion = true;
        enemy->damageMultiplier = multiplier;
        enemy->CustomPlayerHit(enemy, reaction);
    }
}

// Hits the enemies as last gathered; the three blows below gather again at the moment they land.
void CombatSkill::HulkRangeSmash() {
    Effects();
    AreaBlow(attackMultiplier, "Hit");
}

void CombatSkill::HulkClapSmash(int attackPower) {
    GetEnemies();
    Effects();
    AreaBlow(attackPower, "KnockDown");
}

void CombatSkill::VenomRangeSmash(int attackPower) {
    Effects();
    GetEnemies();
    AreaBlow(attackPower, "KnockDown");
}

void CombatSkill::VenomPunchSmash(int attackPower) {
    Effects();
    GetEnemies();
    AreaBlow(attackPower, "Hit");
}

void CombatSkill::Effects() {
    if (engine::AudioSource* source = audioSource.get(); source && hitSound) source->PlayOneShot(hitSound);
    if (CanCameraShake)
        if (::EffectManager* effects = ::EffectManager::Instance())
            effects->Create<::CameraShake>()->Play();
    if (Vibrate)
        if (auto* haptics = GlobalComponent::NiceVibrationnManager::instance()) haptics->TriggerMediumImpact();
}

void CombatSkill::HulkThrow(engine::Transform* parent) {
    Activate = false;
    if (auto* c = GetComponent<engine::Collider>()) c->SetIsTrigger(false);
    engine::Transform& t = transform();
    t.SetParent(nullptr, true);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        // A kinematic body ignores forces, so the flag is cleared before the impulses. An impulse
        // is divided by the mass: 35 on a 7 kg body gives 5 m/s.
        body->SetIsKinematic(false);
        body->AddForce(t.right() * -kThrowImpulse, engine::ForceMode::Impulse);
        body->AddForce(t.up() * kThrowLift, engine::ForceMode::Impulse);
    }
    using GlobalComponent::DestroyAfterRemoveParent;
    // The old timer goes at once, so that a rock thrown again counts only its new 3 s.
    if (auto* old = GetComponent<DestroyAfterRemoveParent>()) engine::Object::DestroyImmediate(old);
    gameObject().AddComponent<DestroyAfterRemoveParent>()->SetParentAndTimer(parent, kThrownMark);
}

bool CombatSkill::ContactHit(engine::GameObject& other, bool withEffects, bool moveParticles) {
    // Breakables are tried first, and this branch returns without the living check and without
    // effects, whatever `withEffects` says.
    if (BreakableObject* breakable = other.GetComponentInParent<BreakableObject>()) {
        breakable->damageMultiplier = attackMultiplier;
        breakable->OnPlayerHit(breakable->enemyScript.get());
        return true;
    }
    EnemyScript* enemy = other.GetComponentInParent<EnemyScript>();
    if (!Living(enemy) || !enemy->isActiveAndEnabled()) return false;
    if (withEffects) Effects();
    enemy->damageMultiplier = attackMultiplier;
    enemy->OnPlayerHit(enemy);
    if (moveParticles)
        if (engine::ParticleSystem* ps = particleSystem.get()) {
            ps->transform().SetPosition(enemy->transform().position() + engine::Vec3::up() * kParticleRise);
            ps->Stop();
            ps->Play();
        }
    return true;
}

void CombatSkill::OnTriggerEnter(engine::Collider& other) {
    if (!Activate) ContactHit(other.gameObject(), true, true);
}

void CombatSkill::OnCollisionEnter(const engine::Collision& collision) {
    if (Activate || attackType != AttackType::HulkThrow) return;
    engine::GameObject* other = collision.gameObject.get();
    // Effects are withheld from ContactHit and played below, so an enemy hit does not play them
    // twice and a breakable gets them too.
    if (!other || !ContactHit(*other, false, false)) return;
    Effects();
    if (engine::ParticleSystem* ps = particleSystem.get()) {
        ps->gameObject().SetActive(false);
        ps->gameObject().SetActive(true);
    }
}

// Unlike the trigger and collision callbacks, particle contacts hit whether or not Activate is
// set.
void CombatSkill::OnParticleCollision(engine::GameObject& other) { ContactHit(other, true, false); }

}  // namespace Game::Combat
