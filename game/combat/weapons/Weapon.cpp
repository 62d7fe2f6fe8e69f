/*
 * Supplies what every weapon shares: tuning floors, the owner lookup, the cool-down clock, sounds
 * and the gate in front of damage. PerformAttack stamps the time that IsOnCooldown measures from,
 * and Inflict raises the damage event only for victims CanHit accepts.
 */
#include "game/combat/weapons/Weapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/foundation/sound/PointSoundManager.h"

namespace Game::Weapons {

void Weapon::Start() {
    if (AttackDistance <= 0.f && Archetype == WeaponArchetype::Melee) AttackDistance = 1.f;
    if (Damage <= 0.f) Damage = 1.f;
    if (AttackDelay <= 0.f) AttackDelay = 1.f;
}

void Weapon::Init() {
    HitEntity* owner = gameObject().GetComponentInParent<HitEntity>();
    // A hit on a body piece stands for a whole character, so the owner becomes the entity behind
    // it.
    if (auto* piece = dynamic_cast<Enemy::BodyPartDamageReciever*>(owner)) owner = piece->RerouteEntity.get();
    SetWeaponOwner(owner);
}

// With a delay of 0.5 s and an attack at 10.0, the weapon is still cooling at 10.4 and ready at
// 10.5.
bool Weapon::IsOnCooldown() const { return engine::Time::time() - lastAttackTime < AttackDelay; }

void Weapon::PlaySound(engine::AudioSource* source, const engine::AudioClipPtr& clip) const {
    if (source && clip) source->PlayOneShot(clip);
}

void Weapon::PlayHitSound(engine::Vec3 pos) const {
    if (!SoundHit) return;
    if (auto* sounds = GlobalComponent::PointSoundManager::Instance()) sounds->Play3DSoundOnPoint(pos, SoundHit);
}

bool Weapon::CanHit(const HitEntity* owner, const HitEntity* victim) {
    if (!victim || victim->IsDead() || victim == owner) return false;
    // Without an owner, or without a factions manager, no friendship can be tested and a living
    // victim counts as hittable.
    if (!owner) return true;
    FactionsManager* factions = engine::Instance<FactionsManager>::TryGet();
    return !factions || factions->GetRelations(owner->Faction, victim->Faction) != Relations::Friendly;
}

void Weapon::PerformAttack() {
    // Stamped before the event, so listeners already see the weapon on cool-down.
    lastAttackTime = static_cast<float>(engine::Time::time());
    PerformAttackEvent.Invoke(this);
}

bool Weapon::Inflict(HitEntity* owner, HitEntity* victim, engine::Vec3 hitPos, engine::Vec3 hitVector) {
    if (!CanHit(owner, victim)) return false;
    InflictDamageEvent.Invoke(this, owner, victim, hitPos, hitVector, DefenceIgnorence);
    return true;
}

}  // namespace Game::Weapons
