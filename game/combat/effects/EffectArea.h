// Effect areas: trigger volumes switched on for a while that keep track of
// what stands in them and act on it. The stash switches city areas with their
// sectors; projectiles leave pooled ones where they land.
//
// EffectArea is the base: activation, duration, membership by
// AffectedLayers and an optional visual effect. EffectGrowingArea grows its
// sphere. DamageOverTimeArea hits every damageable entity inside each
// TicPeriod on behalf of its initiator, with zero hit position and vector.
//
// Rules the callers rely on:
// - An area with EffectDuration < 0.001 is switched by enabling and
//   disabling its object; any other activates on Activate() and ends by
//   itself EffectDuration after (0 never ends by itself).
// - Lists hold weak handles: members pooled (deactivated) or destroyed while
//   listed are skipped when hitting and dropped on the next hit.
// - The initial overlap and the engine's enter for the same collider count
//   once. A damage area keeps an entity listed while any of its colliders is
//   inside (a set of colliders per entity); it leaves with its last one. The
//   engine reports an exit when a collider inside is disabled, deactivated or
//   destroyed; a collider switched off before the engine paired it is
//   dropped at the next hit, so a member pooled and reused elsewhere is not
//   hit there. The dead are never added.
// - The damageable entity of a collider is the HitEntity on its object, else
//   the one on the object of the body it is part of; a body-part receiver
//   stands for its RerouteEntity (none: no entity).
// - The first tick of a damage area comes at the first fixed step after its
//   activation, then every TicPeriod (a reused pooled area does not carry its
//   last tick over).
// - A growing area starts each activation from its default radius, applied
//   before the initial overlap, so a reused area looks with its start size.
// - CheckTrigger's queries sit at the collider's centre offset in world
//   space: a sphere of its scaled radius, a box of its own scaled half size
//   turned with the area, a capsule along its (turned) axis spanning its
//   height less twice the radius, and a 1 m sphere at the area's position for
//   other shapes. The sensor itself is never listed.
#pragma once

#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/objects/Component.h"
#include "engine/physics/Collider.h"
#include "game/character/body/HitEntity.h"
#include "game/character/stats/DamageType.h"
#include "game/combat/effects/BaseFX.h"

class EffectArea : public engine::Behaviour {
public:
    static constexpr float kEndlessDuration = 0.001f;  // s; shorter durations switch with the object

    bool DebugLog = false;
    engine::Ref<engine::Collider> TriggerCollider;  // its own collider when empty
    float EffectDuration = 0.f;                     // s; 0: no automatic end
    uint32_t AffectedLayers = engine::kAllLayers;
    engine::Ref<Game::Combat::BaseFX> VisualEffects;
    std::vector<engine::Ref<engine::Collider>> affectedColliders;
    bool effectIsActive = false;
    std::vector<engine::Ref<engine::Collider>> ignoreColliders;
    float activationTime = 0.f;  // game time
    engine::Ref<Game::Character::HitEntity> areaInitiator;

    bool IsActive() const { return effectIsActive; }

    virtual void Activate();
    virtual void Activate(Game::Character::HitEntity* initiator);
    virtual void Deactivate();
    virtual void StartEffect();
    virtual void StopEffect();
    // The colliders on AffectedLayers already inside a query shaped like the sensor.
    virtual std::vector<engine::Collider*> CheckTrigger(engine::Collider* sensorCollider);

    void SetIgnorable(const std::vector<engine::Collider*>& colliders);
    void UpdateAffectedColliders(const std::vector<engine::Collider*>& incColliders, bool remove);
    void UpdateAffectedColliders(engine::Collider* incCollider, bool remove);
    bool IsListed(const engine::Collider* c) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class EffectGrowingArea : public EffectArea {
public:
    bool DebugLog_EGArea = false;
    float MinRadius = 1.f;
    float MaxRadius = 1.f;
    float GrowPerSecond = 0.f;  // m/s
    bool StartFromMin = true;
    float defaultRadius = 1.f;
    float currRadius = 1.f;
    engine::Ref<engine::SphereCollider> sphereTriggerCollider;

    void Activate() override;
    using EffectArea::Activate;
    void SetAreaRadius(float radius);
    // Grows by GrowPerSecond x the step while the radius lies within [MinRadius, MaxRadius].
    void AutoChangeSize();

protected:
    void Awake() override;
    void FixedUpdate() override;
};

class DamageOverTimeArea : public EffectGrowingArea {
public:
    bool DebugLog_DoTArea = false;
    float TicPeriod = 1.f;  // s
    float DamagePerTic = 100.f;
    Game::Character::DamageType DamageType = Game::Character::DamageType::Energy;
    std::vector<engine::Ref<Game::Character::HitEntity>> affectedHitEntities;
    std::vector<engine::Ref<Game::Character::HitEntity>> ignoreHitEntities;
    float lastTicTime = 0.f;

    void Activate() override;
    using EffectArea::Activate;
    void Deactivate() override;
    void StartEffect() override;

    void SetIgnorable(const std::vector<Game::Character::HitEntity*>& entities);
    using EffectArea::SetIgnorable;
    // Hits every listed entity that exists and is active and enabled; the dead leave the list.
    void HitThemAll();
    // Lists the entities of the colliders inside.
    void UpdateAffectedHitEntities();
    void UpdateAffectedHitEntities(const std::vector<Game::Character::HitEntity*>& entities, bool remove);
    void UpdateAffectedHitEntities(Game::Character::HitEntity* entity, bool remove);
    bool IsListed(const Game::Character::HitEntity* e) const;
    using EffectArea::IsListed;

    // The damageable entity a collider stands for (see the header comment), or null.
    static Game::Character::HitEntity* EntityOf(engine::Collider& c);

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void AddMember(Game::Character::HitEntity* e, engine::Collider* via);
    void RemoveMember(Game::Character::HitEntity* e, engine::Collider* via);
    // Drops members gone, members whose colliders inside are all switched off
    // or pooled, and with `dropDead` the dead.
    void PruneMembers(bool dropDead);
    // The colliders inside for each listed entity (same index as affectedHitEntities).
    std::vector<std::vector<engine::Ref<engine::Collider>>> memberColliders_;
};
