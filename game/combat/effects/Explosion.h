// The game's one radial blast: rockets, grenades and homing missiles, cars
// blowing up, the hero's landing and smash shock waves and thrown objects all
// start an Explosion from its pool and call one of its Inits. The blast does
// all its work inside Init and goes back to its pool at the end of the call
// (BurstTime later when set: a blast carrying its own particles and sound);
// its visual and sound live on in ExplosionSFX.
//
// The walk: every collider on AffectedLayerMask within ExplosionRange is
// visited in the overlap's order. Its target point is the point of its bounds
// nearest the blast; f = 1 - distance / range; damage currentMaxDamage x f and
// force MaxForce x f along the direction to the target (zero at the centre).
// Each entity takes damage once (a body hit through several colliders, a body
// part standing for its entity); a line on ExplosionBlockerLayerMask between
// the blast and the target point stops damage and pushes. With
// ChangeHumanOnRagdoll the living are also thrown (humans and NPCs as
// ragdolls away and up), ragdolls pushed and vehicles pushed and turned.
// Street props break loose and ragdoll parts are pushed. Every robot in range
// dies, even behind a wall. A body under MinMassToBeExploded is never pushed.
//
// Rules the callers rely on:
// - A pooled blast keeps the damage, range and force of its last Init; the
//   two-argument Init reuses them.
// - A range of 0 or less (or not a number) is refused with a log line: the
//   blast shows and goes back to its pool but touches nothing, and the stored
//   range stays.
// - Colliders are re-checked (alive, active and enabled) just before their
//   visit, so a hit that pools or destroys another listed object is safe.
// - Ignored objects and everything under them are skipped.
// - Without an ExplosionSFX in the scene the blast shows nothing and still
//   does its work.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/HitEntity.h"
#include "game/character/body/Human.h"
#include "game/character/stats/DamageType.h"

namespace Game::Weapons {

// The empty base of scene effects.
class Effect : public engine::Behaviour {};

enum class ExplodableTypes : int32_t {
    None = 0,
    Rigidbody = 1,
    HitEntity = 2,
    BodyPartDMGReceiver = 3,
    PDO = 4,
    Ragdoll = 5,
};

class Explosion : public Effect {
public:
    static constexpr float MinMassToBeExploded = 4.5f;  // kg
    static constexpr int kExplodedCapacity = 100;

    uint32_t AffectedLayerMask = 0;
    uint32_t ExplosionBlockerLayerMask = 0;
    engine::Ref<engine::GameObject> ExplosionFxPrefab;  // the visual's template
    float ExplosionRange = 10.f;                        // m
    float MaxDamage = 100.f;
    Character::DamageType DamageType = Character::DamageType::Explosion;
    float MinDamageToReplaceHumanOnRagdoll = 10.f;  // not read
    bool ChangeHumanOnRagdoll = false;
    float MaxForce = 1000.f;
    Character::ForceMultipliers ForceMultipliers;

    engine::Ref<Character::HitEntity> explosionInitiator;
    engine::Vec3 currentTargetPos;
    engine::Vec3 currentDirection;
    float currentMaxDamage = 0.f;
    float currentForce = 0.f;
    float currentDistance = 0.f;
    float currentDamage = 0.f;
    std::vector<int> oldLayersList;
    std::vector<engine::Ref<Character::HitEntity>> explodedEntities;

    std::vector<engine::Ref<engine::GameObject>> ignored;  // of the current blast
    int initCount = 0;
    // The burst (a blast carrying its own particles and sound sources): they
    // play at Init, and it goes back to its pool BurstTime later (at once for 0).
    float BurstTime = 0.f;  // s

    // With the explosion's own damage and range.
    void Init(Character::HitEntity* initiator, const std::vector<engine::GameObject*>& ignoredObjects = {});
    void Init(Character::HitEntity* initiator, float maxDamage, float explosionRange,
              const std::vector<engine::GameObject*>& ignoredObjects = {});
    void Init(Character::HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
              const std::vector<engine::GameObject*>& ignoredObjects = {});

    static ExplodableTypes GetExplodableType(const engine::Collider& c);
    bool TargetIsBlocked(engine::Vec3 target) const;

private:
    void ExplosionProcess();
    bool IsIgnored(const engine::Collider& c) const;
    void ExplodeEntity(Character::HitEntity* entity, engine::Collider& c);
    void ExplodeProp(engine::Collider& c);
    void ExplodeRagdollPart(engine::Collider& c);
    void PushRigidbody(engine::Rigidbody* body, engine::Vec3 force, engine::Vec3 torque);
    void ThrowBody(Character::HitEntity* entity, engine::Collider& c);
    void Finish();
};

}  // namespace Game::Weapons
