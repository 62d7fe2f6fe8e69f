// Everything in the world that can be hit and killed carries a HitEntity:
// the player, pedestrians and enemies, ragdolls, vehicles and their drivers.
// Every damage source ends in OnHit, which applies the defence, records the
// hit, takes health, runs the death step and shows the hit effect.
//
// Rules the callers rely on:
// - A dead entity ignores every hit (no record, no effect); OnDie runs once
//   per life, Resurrect only on a dead entity.
// - An immortal entity records its hits and shows their effect but loses no
//   health and raises no event.
// - Damage that is not a finite number is ignored with a log line.
// - Die() kills whatever the entity's Instant defence: its blow of twice the
//   current health goes past the defence table.
// - The start, per-frame and fixed-step hooks are the engine's own; HitEntity
//   does not override them, so an entity without its own pays nothing per step.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "game/character/stats/CharacterStat.h"
#include "game/character/stats/DamageType.h"
#include "game/character/stats/Defence.h"
#include "game/combat/factions/Faction.h"

namespace engine {
class Collider;
}

namespace Game::Character {

class HitEntity : public engine::Behaviour {
public:
    static constexpr int kDefenceCapacity = 10;

    ::Faction Faction = ::Faction::NoneFaction;
    engine::Ref<engine::Collider> MainCollider;
    HitEffectType HitEffect = HitEffectType::Blood;
    bool Immortal = false;
    engine::Vec3 LastHitVector;
    float LastDamage = 0.f;
    engine::Ref<HitEntity> LastHitOwner;
    DamageType LastDamageType = DamageType::Instant;
    bool IsInWater = false;
    CharacterStat Health{"Health", 100.f, 0.f};
    bool Dead = false;
    int32_t KilledByAbillity = -1;
    Game::Character::Defence Defence;
    float ExperienceForAKill = 100.f;
    engine::Vec3 NpcShootVectorOffset;
    engine::Event<HitEntity*> OnHitEvent;  // the disturber, may be null
    engine::Event<> DiedEvent;
    engine::Event<> ResurrectedEvent;
    bool IsDebug = false;
    engine::Event<float, HitEntity*> DamageEvent;  // the damage after defence, the owner

    // The aim point offset in world axes: right * x + up * y + forward * z.
    engine::Vec3 NPCShootVectorOffset() const;
    void SetNPCShootVectorOffset(engine::Vec3 v) { NpcShootVectorOffset = v; }
    bool IsDead() const { return Dead; }
    // Whether a blow of `damage` would kill.
    bool DeadByDamage(float damage) const { return damage >= Health.Current; }

    virtual void Initialization(bool setUpHealth);
    virtual void Drowning(float waterHeight, float drowningDamageCounter);
    virtual void Resurrect();
    virtual void Die();
    virtual void Die(HitEntity* lastHitOwner);
    virtual void OnHit(DamageType damageType, HitEntity* owner, float damage, engine::Vec3 hitPos,
                       engine::Vec3 hitVector, float defenceReduction);
    virtual void SpecifficEffect(engine::Vec3 hitPos);
    // Heals a living, hurt entity; answers false in every case.
    virtual bool OnHealthPickUp(float hp);
    virtual void OnDieEventCaller();
    virtual void OnDie(DamageType damageType);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;

private:
    bool ignoreDefence_ = false;  // set while Die's blow is dealt
};

}  // namespace Game::Character
