// The base of every hand-held or body-mounted weapon. A weapon never applies
// damage itself: for each victim it hits it raises InflictDamageEvent, and
// the controller that equipped it turns the event into HitEntity::OnHit.
// Melee swings and gun rays refuse victims whose faction is Friendly with the
// attacker's before the event is raised (CanHit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "game/character/stats/DamageType.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/weapons/WeaponTypes.h"
#include "game/ui/shop/WeaponNameList.h"

namespace engine {
struct UiSprite;
class AudioSource;
}  // namespace engine

namespace Game::Weapons {

class Weapon : public engine::Behaviour {
public:
    using HitEntity = Character::HitEntity;

    bool DebugLog = false;
    WeaponArchetype Archetype = WeaponArchetype::Ranged;
    WeaponTypes Type = WeaponTypes::None;
    AmmoTypes AmmoType = AmmoTypes::None;
    Items::WeaponNameList WeaponNameInList = Items::WeaponNameList::None;
    std::string Name;
    float AttackDistance = 0.f;  // m
    float Damage = 0.f;
    Character::DamageType WeaponDamageType = Character::DamageType::Bullet;
    float DefenceIgnorence = 0.f;
    float AttackDelay = 0.f;  // s between attacks
    engine::AudioClipPtr SoundAttack;
    engine::AudioClipPtr SoundHit;
    std::shared_ptr<const engine::UiSprite> image;  // the HUD weapon image
    bool Unique = false;
    std::vector<engine::Ref<engine::GameObject>> WeaponObjects;  // the visible models
    engine::Vec2 AimOffset;
    float lastAttackTime = 0.f;  // s of game time

    engine::Event<Weapon*> PerformAttackEvent;
    // weapon, owner, victim, hit position, hit vector, defence reduction
    engine::Event<Weapon*, HitEntity*, HitEntity*, engine::Vec3, engine::Vec3, float> InflictDamageEvent;

    HitEntity* WeaponOwner() const { return weaponOwner_.get(); }
    void SetWeaponOwner(HitEntity* owner) { weaponOwner_ = engine::Ref<HitEntity>(owner); }

    // The owner = the nearest HitEntity among the object and its parents
    // (a body piece's receiver hands over the entity it stands for).
    virtual void Init();
    virtual void DeInit() {}
    virtual void Attack(HitEntity* owner) = 0;
    virtual void Attack(HitEntity* owner, engine::Vec3 direction) = 0;
    virtual void Attack(HitEntity* owner, HitEntity* victim) = 0;

    bool IsOnCooldown() const;
    void PlaySound(engine::AudioSource* source, const engine::AudioClipPtr& clip) const;
    void PlayAttackSound(engine::AudioSource* source) const { PlaySound(source, SoundAttack); }
    void PlayHitSound(engine::Vec3 pos) const;

    // Whether `owner` may hurt `victim`: both present, the victim alive and
    // not Friendly with the owner's faction.
    static bool CanHit(const HitEntity* owner, const HitEntity* victim);

protected:
    // The tuning floors: a melee weapon reaches 1 m, damage and delay are at least 1.
    void Start() override;
    // Marks the attack time and raises PerformAttackEvent.
    void PerformAttack();
    // Raises InflictDamageEvent for `victim` unless CanHit refuses it.
    bool Inflict(HitEntity* owner, HitEntity* victim, engine::Vec3 hitPos, engine::Vec3 hitVector);

private:
    engine::Ref<HitEntity> weaponOwner_;
};

}  // namespace Game::Weapons
