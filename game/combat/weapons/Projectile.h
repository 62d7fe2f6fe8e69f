// Rockets, grenades, area shells and homing missiles: pooled objects with a
// rigid body that a launcher throws from its muzzle. On contact they damage
// what they hit and start an Explosion from its pool at their position, then
// go back to their own pool (DeInit).
//
// Rules the callers rely on:
// - In the five-argument Init, -1 for either amount keeps the template's.
// - A projectile is spent at its first contact: a second contact in the same
//   step (or later, before it is handed out again) does nothing.
// - A ballistic projectile without an ExplosionPrefab still goes back to its
//   pool when it hits.
// - The player's ballistic projectiles scale their blast by the stats
//   ExplosionDamageMult and ExplosionForceMult; area shells and homing
//   missiles use the template amounts.
// - The detached trail is parented to the projectile while it flies and,
//   when the projectile goes back to its pool, is left where it ended, stops
//   and goes back to its own pool DetachedTrailLifeTime later (its particles
//   cleared then).
// - A homing missile flies at Speed along straight legs: launch, first
//   waypoint, then the target's aim point (re-read each fixed step) or a
//   position where it parks until touched. The target is held weakly: a
//   target gone or pooled parks the missile. A leg of zero length counts as
//   reached. Whatever happens, LifeTime after its launch it explodes.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/HitEntity.h"
#include "game/character/stats/DamageType.h"

class EffectArea;

namespace Game::Weapons {

class Projectile : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ExplosionPrefab;  // template
    engine::Ref<engine::GameObject> Trail;
    float ExplosionRange = 10.f;  // m
    float ExplosionDamage = 100.f;
    float ExplosionForce = 1000.f;
    float ProjectileDamage = 0.f;
    Character::DamageType HitDamageType = Character::DamageType::Explosion;
    float DefenceIgnorance = 0.f;

    virtual void onHit() = 0;
    virtual void Init(Character::HitEntity* owner) = 0;
    virtual void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                      Character::DamageType damageType, float damageReduction) = 0;
    virtual void DeInit() = 0;

    bool spent() const { return spent_; }

protected:
    // Starts a pooled explosion of ExplosionPrefab here; false without one.
    bool Explode(Character::HitEntity* owner, float damage, float range, float force, bool withForce);
    void ReturnToPool();
    bool spent_ = false;
};

class BallisticProjectile : public Projectile {
public:
    engine::Ref<engine::GameObject> DetachedTrail;  // particle-system template
    float DetachedTrailLifeTime = 3.f;              // s
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<Character::HitEntity> currentOwner;
    float finalExplosionDamage = 0.f;
    float finalExplosionForce = 0.f;

    void onHit() override;
    void Init(Character::HitEntity* owner) override;
    void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Character::DamageType damageType, float damageReduction) override;
    void DeInit() override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    // The damage of the contact to the entity on the collider's object.
    void HitContact(const engine::Collision& collision, Character::DamageType type, float reduction);
    void StopBody();

private:
    void AttachDetachedTrail();
};

class EffectAreaProjectile : public BallisticProjectile {
public:
    engine::Ref<engine::GameObject> AreaEffectPrefab;  // template of an effect area
    float ReturnToPoolDelay = 5.f;                     // s
    engine::Ref<engine::GameObject> effectArea;
    engine::Ref<::EffectArea> effectAreaScript;

    using BallisticProjectile::onHit;
    void onHit(const engine::Collision& collision);
    void DeInit() override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class HomingProjectile : public Projectile {
public:
    static constexpr float kColliderSafeDistance = 1.2f;  // m from the launch before the contact collider is on
    static constexpr float kWaypointReach = 0.1f;         // m
    static constexpr float kPositionReach = 0.01f;        // m

    engine::Vec3 FirstPoint;  // the first waypoint, from the launch point
    float Speed = 10.f;       // m/s
    float LifeTime = 10.f;    // s
    float homingStep = 0.f;   // m travelled in the current leg
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<Character::HitEntity> currentOwner;
    engine::Vec3 currentTargetPos, endPosition, startPosition;
    engine::Ref<Character::HitEntity> currentTarget;
    bool homingToFirstPos = false, homingToTarget = false, haveTarget = false, havePosition = false, isSimple = false;
    engine::Ref<engine::Collider> sphereCollider;

    void onHit() override;
    void Init(Character::HitEntity* owner) override;
    void Init(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Character::DamageType damageType, float damageReduction) override;
    void Init(engine::Vec3 position, Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Character::DamageType damageType, float damageReduction);
    void Init(Character::HitEntity* target, Character::HitEntity* owner, float explosionMaxDamage,
              float projectileDamage, Character::DamageType damageType, float damageReduction);
    void DeInit() override;

protected:
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Prepare(Character::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                 Character::DamageType damageType, float damageReduction);
    void StartLeg(engine::Vec3 waypoint);
    // Moves along the leg from startPosition toward `to`; true once within `reach`.
    bool Fly(engine::Vec3 to, float reach);
    void SetCollider(bool on);
    float launchTime_ = 0.f;
};

// Flies its object forward along its own z axis after each frame's updates.
class DummyBulletMove : public engine::Behaviour {
public:
    float speed = 10.f;  // m/s

protected:
    void LateUpdate() override;
};

}  // namespace Game::Weapons
