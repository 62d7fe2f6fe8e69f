/*
 * Flies pooled projectiles and ends them with a direct hit, a blast and a return to the pool. Init
 * resets the state a reused object still carries; a collision, or for homing missiles the end of
 * LifeTime, then leads through onHit to Explode and DeInit. The spent_ flag lets a round end only
 * once. The owner must stay set until the blast and effect area have received it, because DeInit
 * forgets it. Missing pools or templates cost the effect, but the projectile still ends.
 */
#include "game/combat/weapons/Projectile.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Weapons {

using Character::DamageType;
using Character::HitEntity;
using engine::Ref;
using engine::Vec3;
using GlobalComponent::PoolManager;

namespace {

// Can be null, so each caller checks the result before using it.
PoolManager* Pools() { return engine::Instance<PoolManager>::Find(); }

// A collision may arrive without contact points; the callers pass the projectile's own position as
// the fallback.
engine::Vec3 FirstContactPoint(const engine::Collision& c, Vec3 fallback) {
    return c.contacts.empty() ? fallback : c.contacts.front().point;
}

engine::Vec3 FirstContactNormal(const engine::Collision& c) {
    return c.contacts.empty() ? Vec3::zero() : c.contacts.front().normal;
}

}  // namespace

// ---- Projectile ----

bool Projectile::Explode(HitEntity* owner, float damage, float range, float force, bool withForce) {
    // True only when a blast was taken from the pool and initialised. The onHit methods ignore the
    // result and go on to DeInit, so a failed blast does not keep the round alive.
    engine::GameObject* prefab = ExplosionPrefab.get();
    PoolManager* pools = Pools();
    if (!prefab || !pools) return false;
    engine::GameObject* blast = nullptr;
    try {
        blast = pools->GetFromPool(prefab, transform().position(), engine::Quat::identity());
    } catch (const engine::GameError& e) {
        // A blast pool at its limit: this round ends without a blast rather
        // than staying in flight, spent, out of its pool.
        engine::Log::Warning("{}: ends without its blast: {}", gameObject().name, e.what());
        return false;
    }
    auto* explosion = blast ? blast->GetComponent<Explosion>() : nullptr;
    if (!explosion) {
        engine::Log::Error("{}: the explosion template '{}' has no Explosion", gameObject().name, prefab->name);
        // The unusable instance is given back, otherwise it would stay out of its pool with no
        // holder.
        if (blast) pools->ReturnToPool(blast);
        return false;
    }
    // The two overloads differ in the force; without withForce the force argument is not used.
    if (withForce)
        explosion->Init(owner, damage, range, force);
    else
        explosion->Init(owner, damage, range);
    return true;
}

void Projectile::ReturnToPool() {
    // An object the pool does not know, for example one placed directly in a scene, is only
    // switched off.
    if (PoolManager* pools = Pools(); pools && pools->PrefabOf(&gameObject()))
        pools->ReturnToPool(&gameObject());
    else
        gameObject().SetActive(false);
}

// ---- BallisticProjectile ----

void BallisticProjectile::Init(HitEntity* owner) { Init(owner, 0.f, -1.f, DamageType::Explosion, 0.f); }

void BallisticProjectile::Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                               DamageType damageType, float damageReduction) {
    // Pooled objects come back with the flag still set from their last hit; without this reset the
    // round would ignore its collisions.
    spent_ = false;
    currentOwner = Ref<HitEntity>(owner);
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    // A value of -1 means keep the stored damage. Any other value overwrites the field and stays
    // there for later launches of the same pooled object.
    if (explosionMaxDamage != -1.f) ExplosionDamage = explosionMaxDamage;
    if (projectileDamage != -1.f) ProjectileDamage = projectileDamage;
    // The player's multipliers go into separate final values, so they do not build up over reuse.
    // An ExplosionDamage of 100 with a multiplier of 1.5 gives a final 150, while the stored 100
    // stays as it was.
    finalExplosionDamage = ExplosionDamage;
    finalExplosionForce = ExplosionForce;
    if (auto* player = dynamic_cast<Character::Player*>(owner)) {
        finalExplosionDamage = player->stats.GetPlayerStat(Character::Stats::StatsList::ExplosionDamageMult) * ExplosionDamage;
        finalExplosionForce *= player->stats.GetPlayerStat(Character::Stats::StatsList::ExplosionForceMult);
    }
    if (!rigidBody) rigidBody = Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (engine::GameObject* trail = Trail.get()) trail->SetActive(true);
    AttachDetachedTrail();
}

void BallisticProjectile::AttachDetachedTrail() {
    engine::GameObject* prefab = DetachedTrail.get();
    PoolManager* pools = Pools();
    if (!prefab || !pools) return;
    engine::GameObject* trail = nullptr;
    try {
        trail = pools->GetFromPool(prefab, transform().position(), transform().rotation());
    } catch (const engine::GameError& e) {
        // The smoke is only a look: a pool at its limit leaves the round without it.
        engine::Log::Warning("{}: flies without its smoke trail: {}", gameObject().name, e.what());
        return;
    }
    if (!trail) return;
    trail->transform().SetParent(&transform(), false);
    trail->transform().SetLocalPosition(Vec3::zero());
    trail->transform().SetLocalRotation(engine::Quat::identity());
    for (engine::ParticleSystem* ps : trail->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
    const Ref<engine::GameObject> held(trail);
    // Copied so that the callback needs neither the projectile nor its fields when it runs.
    const float lifeTime = DetachedTrailLifeTime;
    // The smoke is tied to the projectile's return: it is detached first, so it does not vanish
    // with its parent, then stops emitting and gets lifeTime seconds to fade before its own
    // return.
    pools->AddBeforeReturnEvent(&gameObject(), [held, lifeTime](engine::GameObject*) {
        engine::GameObject* t = held.get();
        PoolManager* p = Pools();
        if (!t || !p) return;
        t->transform().SetParent(nullptr, true);  // the smoke stays where the projectile ended
        for (engine::ParticleSystem* ps : t->GetComponentsInChildren<engine::ParticleSystem>()) ps->Stop();
        // Leftover particles are removed as the smoke goes back, so its next user does not start
        // with old puffs.
        p->AddBeforeReturnEvent(t, [](engine::GameObject* g) {
            for (engine::ParticleSystem* ps : g->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Clear();
        });
        p->ReturnToPoolWithDelay(t, lifeTime);
    });
}

void BallisticProjectile::onHit() {
    spent_ = true;
    // The blast comes before DeInit, which clears currentOwner and would leave the explosion
    // without an owner.
    Explode(currentOwner.get(), finalExplosionDamage, ExplosionRange, finalExplosionForce, true);
    DeInit();  // without an explosion it goes back all the same
}

void BallisticProjectile::StopBody() {
    if (engine::GameObject* trail = Trail.get()) trail->SetActive(false);
    // Only a body moved by physics has its velocities cleared, so that a reused round does not
    // start with its old motion.
    if (engine::Rigidbody* body = rigidBody.get(); body && !body->isKinematic()) {
        body->SetVelocity(Vec3::zero());
        body->SetAngularVelocity(Vec3::zero());
    }
    currentOwner.reset();
}

void BallisticProjectile::DeInit() {
    StopBody();
    ReturnToPool();
}

void BallisticProjectile::HitContact(const engine::Collision& collision, DamageType type, float reduction) {
    engine::Collider* other = collision.collider.get();
    // Only a HitEntity on the struck collider's own object takes the direct hit; anything else is
    // left to the blast.
    HitEntity* victim = other ? other->GetComponent<HitEntity>() : nullptr;
    if (victim)
        victim->OnHit(type, currentOwner.get(), ProjectileDamage, FirstContactPoint(collision, transform().position()),
                      FirstContactNormal(collision), reduction);
}

void BallisticProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (spent_) return;
    // Set before any damage is dealt, so further contacts, including those caused by the hit
    // itself, do not trigger a second blast.
    spent_ = true;
    HitContact(collision, HitDamageType, DefenceIgnorance);
    onHit();
}

// ---- EffectAreaProjectile ----

void EffectAreaProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (spent_) return;
    spent_ = true;
    HitContact(collision, HitDamageType, DefenceIgnorance);
    // Held as a reference and looked up again after onHit, since the struck object may be gone
    // once the blast has run.
    const Ref<engine::GameObject> other = collision.gameObject;
    onHit(collision);
    if (engine::GameObject* go = other.get())
        if (auto* robot = go->GetComponent<Enemy::HealthController>()) robot->SubtractHealth(int(robot->MaxHealth));
}

void EffectAreaProjectile::onHit(const engine::Collision& collision) {
    spent_ = true;
    const Vec3 at = transform().position();
    Explode(currentOwner.get(), ExplosionDamage, ExplosionRange, 0.f, false);
    PoolManager* pools = Pools();
    if (engine::GameObject* prefab = AreaEffectPrefab.get(); prefab && pools) {
        // Facing the world origin, the impact's impulse as its up (world up without either).
        Vec3 up = collision.impulse.normalized();
        // LookRotation needs two directions that are not parallel, so each degenerate case gets a
        // substitute. An impact at (0, 5, 0) without impulse has up (0, 1, 0) and facing (0, -1,
        // 0); their cross product is zero, so forward is used. If up itself lies along forward,
        // the next line takes right.
        if (up == Vec3::zero()) up = Vec3::up();
        Vec3 facing = (Vec3::zero() - at).normalized();
        if (facing == Vec3::zero() || Vec3::Cross(facing, up) == Vec3::zero()) facing = Vec3::forward();
        if (Vec3::Cross(facing, up) == Vec3::zero()) facing = Vec3::right();
        engine::GameObject* area = nullptr;
        try {
            area = pools->GetFromPool(prefab, at, engine::Quat::LookRotation(facing, up));
        } catch (const engine::GameError& e) {
            engine::Log::Warning("{}: leaves no effect area: {}", gameObject().name, e.what());
        }
        // After a failed request both references are empty, and DeInit then has no area to return.
        effectArea = Ref<engine::GameObject>(area);
        effectAreaScript = Ref<::EffectArea>(area ? area->GetComponent<::EffectArea>() : nullptr);
        // Activated before DeInit, while the owner is still known.
        if (::EffectArea* script = effectAreaScript.get()) script->Activate(currentOwner.get());
    }
    DeInit();
}

void EffectAreaProjectile::DeInit() {
    StopBody();
    if (engine::GameObject* area = effectArea.get()) {
        const float duration = effectAreaScript ? effectAreaScript->EffectDuration : 0.f;
        // The area outlives the projectile: with a ReturnToPoolDelay of 2 and an EffectDuration of
        // 8 it goes back after 10 seconds.
        if (PoolManager* pools = Pools()) pools->ReturnToPoolWithDelay(area, ReturnToPoolDelay + duration);
    }
    // Forgotten once its return is scheduled, so a later DeInit of this pooled projectile cannot
    // schedule the same area again.
    effectArea.reset();
    effectAreaScript.reset();
    ReturnToPool();
}

// ---- HomingProjectile ----

void HomingProjectile::Prepare(HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                               DamageType damageType, float damageReduction) {
    // Shared first step of the Init overloads. It clears the flight flags, so it must run before
    // an overload sets its own.
    spent_ = false;
    currentOwner = Ref<HitEntity>(owner);
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    if (explosionMaxDamage != -1.f) ExplosionDamage = explosionMaxDamage;
    if (projectileDamage != -1.f) ProjectileDamage = projectileDamage;
    if (!rigidbody) rigidbody = Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (engine::GameObject* trail = Trail.get()) trail->SetActive(true);
    if (!sphereCollider) sphereCollider = Ref<engine::Collider>(GetComponent<engine::SphereCollider>());
    // Kept off at launch so the missile does not strike whoever fired it; FixedUpdate turns it on
    // later.
    SetCollider(false);
    startPosition = transform().position();
    homingStep = 0.f;
    launchTime_ = engine::Time::time();
    homingToFirstPos = homingToTarget = haveTarget = havePosition = isSimple = false;
}

void HomingProjectile::SetCollider(bool on) {
    if (engine::Collider* c = sphereCollider.get()) c->SetEnabled(on);
}

void HomingProjectile::Init(HitEntity* owner) { Init(owner, 0.f, -1.f, DamageType::Explosion, 0.f); }

void HomingProjectile::Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                            float damageReduction) {
    Prepare(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    // In this simple mode FixedUpdate steers nothing: it returns early after arming the collider
    // and checking the lifetime.
    currentTargetPos = transform().position() + FirstPoint;
    havePosition = homingToFirstPos = isSimple = true;
}

void HomingProjectile::StartLeg(Vec3 waypoint) {
    const engine::Transform& t = transform();
    // The waypoint is given along the missile's own axes, so (0, 2, 5) lies 2 m above and 5 m
    // ahead of it, whichever way it faces.
    currentTargetPos = t.position() + t.right() * waypoint.x + t.up() * waypoint.y + t.forward() * waypoint.z;
    homingToFirstPos = true;
    homingStep = 0.f;
    if (engine::Rigidbody* body = rigidbody.get()) body->SetIsKinematic(true);  // carried along the legs
}

void HomingProjectile::Init(Vec3 position, HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                            DamageType damageType, float damageReduction) {
    Prepare(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    StartLeg(FirstPoint);
    endPosition = position;
    havePosition = true;
}

void HomingProjectile::Init(HitEntity* target, HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                            DamageType damageType, float damageReduction) {
    Prepare(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    StartLeg(FirstPoint);
    // A body piece is replaced by its main entity, so the missile follows that; a piece without
    // one stays the target itself.
    if (auto* part = dynamic_cast<Enemy::BodyPartDamageReciever*>(target); part && part->RerouteEntity)
        target = part->RerouteEntity.get();
    currentTarget = Ref<HitEntity>(target);
    // Remembered apart from the reference, so FixedUpdate can tell a target that was lost from one
    // that was never given.
    haveTarget = target != nullptr;
}

bool HomingProjectile::Fly(Vec3 to, float reach) {
    // The distance flown is counted from startPosition, so both must be reset together for each
    // leg. At Speed 20 and a 0.02 s step it grows by 0.4 m, which is t = 0.04 on a 10 m leg. The
    // leg is measured anew on each call because the target may move.
    homingStep += engine::Time::deltaTime() * Speed;
    const float leg = (startPosition - to).magnitude();
    const float t = leg < 1e-5f ? 1.f : std::clamp(homingStep / leg, 0.f, 1.f);  // a zero leg is reached
    const Vec3 p = Vec3::Lerp(startPosition, to, t);
    const Vec3 ahead = to - p;
    // Close to the goal the direction is too short to define a rotation, so the present one is
    // kept.
    const engine::Quat facing =
        ahead.sqrMagnitude() > 1e-10f ? engine::Quat::LookRotation(ahead) : transform().rotation();
    if (engine::Rigidbody* body = rigidbody.get()) {
        body->MovePosition(p);
        body->MoveRotation(facing);
    }
    transform().SetPositionAndRotation(p, facing);
    return (to - p).magnitude() <= reach;
}

void HomingProjectile::FixedUpdate() {
    if (spent_) return;
    // Checked ahead of the flight modes, so it also ends missiles that have nothing left to fly
    // to.
    if (engine::Time::time() - launchTime_ >= LifeTime) {
        onHit();  // parked or orphaned missiles end with their explosion
        return;
    }
    if (isSimple) {
        // The collider is armed once the missile has gone kColliderSafeDistance from its launch
        // point.
        if ((transform().position() - startPosition).magnitude() >= kColliderSafeDistance) SetCollider(true);
        return;
    }
    if (homingToFirstPos) {
        if (!Fly(currentTargetPos, kWaypointReach)) return;
        homingToFirstPos = false;
        homingToTarget = true;
        // The second leg starts where the first ended; with the old start and step the
        // interpolation would jump back towards the launch line. The code then falls through, so
        // the new leg begins in the same step.
        startPosition = transform().position();
        homingStep = 0.f;
        SetCollider(true);
    }
    if (!homingToTarget) return;
    if (haveTarget) {
        HitEntity* target = currentTarget.get();
        if (!target || !target->isActiveAndEnabled()) {
            haveTarget = false;  // gone or pooled: parked until its lifetime ends
            return;
        }
        // The result is ignored: arriving does not end the missile, only a collision or the
        // lifetime does.
        Fly(target->transform().position() + target->NPCShootVectorOffset(), 0.f);
    } else if (havePosition) {
        // Once within kPositionReach the missile stops being moved and waits there for a collision
        // or the end of its lifetime.
        if (Fly(endPosition, kPositionReach)) havePosition = false;
    }
}

void HomingProjectile::onHit() {
    spent_ = true;
    // Homing blasts use the stored ExplosionDamage and pass no force.
    Explode(currentOwner.get(), ExplosionDamage, ExplosionRange, 0.f, false);
    DeInit();
}

void HomingProjectile::DeInit() {
    if (engine::GameObject* trail = Trail.get()) trail->SetActive(false);
    if (engine::Rigidbody* body = rigidbody.get(); body && !body->isKinematic()) {
        body->SetVelocity(Vec3::zero());
        body->SetAngularVelocity(Vec3::zero());
    }
    // Switched off before the return, so the pooled missile is not handed out with a live
    // collider.
    SetCollider(false);
    ReturnToPool();
    currentOwner.reset();
    homingToFirstPos = homingToTarget = haveTarget = havePosition = isSimple = false;
}

void HomingProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (spent_) return;
    spent_ = true;
    // Kept across onHit, which explodes and returns the missile, and checked again before the
    // robot is looked up.
    const Ref<engine::GameObject> other = collision.gameObject;
    engine::Collider* c = collision.collider.get();
    if (HitEntity* victim = c ? c->GetComponent<HitEntity>() : nullptr)
        victim->OnHit(DamageType::Explosion, currentOwner.get(), ProjectileDamage,
                      FirstContactPoint(collision, transform().position()), FirstContactNormal(collision), 0.f);
    onHit();
    if (engine::GameObject* go = other.get())
        if (auto* robot = go->GetComponent<Enemy::HealthController>()) robot->SubtractHealth(int(ProjectileDamage));
}

// ---- DummyBulletMove ----

void DummyBulletMove::LateUpdate() {
    // Moves the object directly along its own forward axis, scaled by the frame time: at speed 50
    // a 0.02 s frame covers 1 m.
    transform().SetPosition(transform().position() + transform().forward() * (speed * engine::Time::deltaTime()));
}

}  // namespace Game::Weapons
