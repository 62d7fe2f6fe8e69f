// The status of a knocked-down body's ragdoll (its HitEntity) and the hit
// receivers on its main bones.
//
// RagdollStatus sits with the wake-up component (on the wake-up object the
// body's hand-over parents to the ragdoll hips, or on the ragdoll itself).
// Init registers it as a living ragdoll, takes the body's health, defence
// and faction, and puts a receiver on each of the seven hit bones under the
// ragdoll root (the head deals 5 x, the others 1 x), the chest also carrying
// a pooled hit sensor. A hit goes through to the wake-up (the player's
// health follows, an NPC rising falls back); a death kills the body it
// stands for. DeInit takes the receivers and the sensor away and leaves the
// registry.
//
// The bones are found by their rig names (engine/core/HumanoidBones.h).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/HitEntity.h"

namespace Game::Combat {
class RagdollWakeUper;
}
namespace Game::Character {
class CharacterWaterSensor;
}

namespace Game::Enemy {

class RagdollStatus;

// An empty marker on the hips of a ragdoll that belongs to a dead (or
// already risen) body.
class RagdollMark : public engine::Behaviour {};

class RagdollDamageReciever : public Character::HitEntity {
public:
    static constexpr float kKnockThreshold = 6.f;
    static constexpr float MaxVelocityCounter = 15.f;
    static constexpr int kPlayerIgnoredLayer = 13;
    static inline float AppliedForceReducer = 20.f;

    engine::Ref<RagdollStatus> RdStatus;
    engine::Ref<engine::GameObject> RecieverSensor;  // the pooled sensor on the chest
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::GameObject> rootParent;
    float DamageMultiplier = 1.f;

    float Magnitude() const;
    engine::Rigidbody* BodyPartRigidbody() const { return rigidBody.get(); }

    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class RagdollStatus : public Character::HitEntity {
public:
    static constexpr float CanNotWakeUpSpeedPlayer = 0.3f;  // m/s
    static constexpr float CanNotWakeUpSpeedNpc = 0.1f;     // m/s
    static constexpr float CheckWakeUpAbilityPeriod = 1.f;  // s
    static constexpr float kFirstWakeUpCheck = 2.f;         // s after the knock-down
    static constexpr float HeadDamageMultiplier = 5.f;
    static constexpr float DefaultDamageMultiplier = 1.f;
    static constexpr float ToSpecificBodyForceCounter = 1.5f;

    engine::Ref<Combat::RagdollWakeUper> wakeUper;
    engine::Ref<engine::GameObject> BoneSource;  // template of the chest's hit sensor
    engine::Ref<Character::CharacterWaterSensor> WaterSensor;
    std::vector<engine::Ref<RagdollDamageReciever>> damageRecievers;
    float canNotWakeUpSpeed = CanNotWakeUpSpeedNpc;
    engine::Ref<engine::GameObject> mainRootObject;  // the ragdoll's root
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;

    // Registers as a living ragdoll with the body's values.
    void Init(float maxHp, float currentHp, const Character::Defence& newDefence, engine::GameObject* rootObject,
              ::Faction newFaction);
    void DeInit();
    // Starts the routine that stands the body up once its bones are still.
    void CheckWakeUpAbility();
    void ApplyForce(engine::Rigidbody* appliedBodyPart, engine::Vec3 force);
    // Whether any hit bone moves faster than the wake-up limit.
    bool BonesTooFast() const;

    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override;
    void OnDie(Character::DamageType damageType) override;
    void Drowning(float waterDepth, float drowningDamageCounter) override;

private:
    engine::Routine WakeUpCheck();
    engine::RoutineHandle checkRoutine_;
};

}  // namespace Game::Enemy
