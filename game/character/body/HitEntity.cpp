/*
 * Takes an entity through hits, death and revival, with Dead as the gate between them.
 * Initialization and Resurrect clear Dead and register the entity with the EntityManager; a hit
 * that empties its health goes from OnHit to OnDie, which sets Dead and reports the death. Die
 * deals an oversized blow through OnHit, so overrides of OnHit see forced deaths too.
 */
#include "game/character/body/HitEntity.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/HitEffects.h"
#include "game/missions/GameEventManager.h"

namespace Game::Character {

void HitEntity::Awake() { Defence.Init(kDefenceCapacity); }

engine::Vec3 HitEntity::NPCShootVectorOffset() const {
    const engine::Transform& t = transform();
    return t.right() * NpcShootVectorOffset.x + t.up() * NpcShootVectorOffset.y +
           t.forward() * NpcShootVectorOffset.z;
}

void HitEntity::Initialization(bool setUpHealth) {
    Dead = false;
    // Listeners added before this call are dropped, so subscribe afterwards; Resurrect keeps them.
    DiedEvent.Clear();
    if (setUpHealth) Health.Setup();
    Combat::EntityManager::Instance().Register(this);
    LastDamageType = DamageType::Instant;
}

void HitEntity::Drowning(float /*waterHeight*/, float /*drowningDamageCounter*/) {}

void HitEntity::Resurrect() {
    if (!Dead) return;
    Health.Setup();
    Dead = false;
    Combat::EntityManager::Instance().Register(this);
    ResurrectedEvent.Invoke();
}

void HitEntity::Die() { Die(nullptr); }

void HitEntity::Die(HitEntity* lastHitOwner) {
    ignoreDefence_ = true;
    // With 80 health the blow is 160. An Immortal entity survives even this, as OnHit then leaves
    // health alone.
    OnHit(DamageType::Instant, lastHitOwner, 2.f * Health.Current, engine::Vec3(), engine::Vec3(), 0.f);
    ignoreDefence_ = false;
}

void HitEntity::OnHit(DamageType damageType, HitEntity* owner, float damage, engine::Vec3 hitPos,
                      engine::Vec3 hitVector, float defenceReduction) {
    if (Dead) return;
    // NaN in the health would make the test for zero or less false, and the entity could not die
    // from hits.
    if (!std::isfinite(damage)) {
        engine::Log::Warning("{}: ignored a hit of non-finite damage ({})", gameObject().name, damage);
        return;
    }
    if (!ignoreDefence_) {
        const float d = Defence.GetValue(damageType);
        // Defence 0.3 less a reduction of 0.1 protects 0.2, so 50 damage becomes 40. A reduction
        // above the defence gives 0, never extra damage.
        const float protection = d > defenceReduction ? d - defenceReduction : 0.f;
        damage -= protection * damage;
    }
    LastHitVector = hitVector;
    // Recorded before health is taken, because OnDie passes LastHitOwner to the kill event.
    LastHitOwner = engine::Ref<HitEntity>(owner);
    LastDamage = damage;
    LastDamageType = damageType;
    if (!Immortal) {
        Health.Change(-damage);
        OnHitEvent.Invoke(owner);
        if (Health.Current <= 0.f) OnDie(damageType);
        // Raised after the death step, so on a fatal hit its listeners already find Dead set.
        DamageEvent.Invoke(damage, owner);
    }
    SpecifficEffect(hitPos);
}

void HitEntity::SpecifficEffect(engine::Vec3 hitPos) {
    Combat::BaseHitEffect* effect = nullptr;
    switch (HitEffect) {
        case HitEffectType::Blood: effect = Combat::BloodHitEffect::Instance(); break;
        case HitEffectType::Sparks: effect = Combat::SparksHitEffect::Instance(); break;
    }
    if (effect) effect->Emit(hitPos);
}

bool HitEntity::OnHealthPickUp(float hp) {
    if (!Dead && Health.Current < Health.Max) Health.Change(hp);
    return false;
}

// Dies without a blow, so health and the last-hit record stay as they were.
void HitEntity::OnDieEventCaller() { OnDie(DamageType::Energy); }

void HitEntity::OnDie(DamageType /*damageType*/) {
    if (Dead) return;
    // Set before anyone is told, so a listener that hits or kills this entity again is turned
    // away.
    Dead = true;
    Combat::EntityManager::Instance().OnDeath(this);
    DiedEvent.Invoke();
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Instance(); events && events->Event) {
        events->Event->NpcKilledEvent(transform().position(), Faction, this, LastHitOwner.get());
    }
}

void HitEntity::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("OnDieEventCaller", &HitEntity::OnDieEventCaller);
    t.Add("Resurrect", static_cast<void (HitEntity::*)()>(&HitEntity::Resurrect));
    // Die is overloaded; the cast picks the version without arguments.
    t.Add("Die", static_cast<void (HitEntity::*)()>(&HitEntity::Die));
}

}  // namespace Game::Character
