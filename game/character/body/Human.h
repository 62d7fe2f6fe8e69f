// The damageable humanoid body: a HitEntity with an animated model, a rigid
// body, a body controller and a ragdoll that takes the body's place when it
// is knocked down or dies. Adds collision damage, the knock-down by speed,
// drowning and swimming, footsteps, the pickups dropped on death, the
// invulnerability counters the flight code holds, and the per-step attack
// request.
//
// Rules the callers rely on:
// - RDCollInvul and RDExpInvul are counters: each true adds one, each false
//   takes one away (never below 0); the flag reads true while its count is
//   above 0, so nested requests hold until all have ended.
// - Collision damage counts only on a body with a wake-up template that is
//   not in water. The value is the other body's velocity relative to ours
//   along the contact normal (the engine's normal points toward us, so a
//   body driving into us gives a positive value); tripled against a vehicle
//   (not for the player), doubled when it comes from behind. Its magnitude
//   is the damage: a collision never heals.
// - The speed knock-down is checked once a second on the horizontal distance
//   covered; the first 2 s after every enable are a grace period.
// - A body killed while it waits in its pool (parked under the pool's
//   holder) drops nothing and is not handed to a ragdoll.
//
// Decisions:
// - The robot and car form controller is not part of the game yet: a
//   transformer is never in its car form here.
// - A ragdoll hand-over without any ragdoll (no specific one, no hero
//   ragdoll) logs once and leaves the body as it is.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/character/movement/AttackState.h"
#include "game/character/body/HitEntity.h"
#include "game/foundation/pools/IInitable.h"
#include "game/foundation/SlowUpdateProc.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace Game::Combat {
class RagdollDrowning;
}

namespace Game::Character::CharacterController {
class AnimationController;
}

namespace Game::Character {

// How hard an explosion pushes each kind of target.
struct ForceMultipliers {
    float none = 1.5f;
    float car = 2.f;
    float motorcycle = 1.5f;
    float human = 5.f;
    float ragdoll = 5.f;
    float PDO = 1.5f;
    float hevyVehicle = 0.3f;
};

class Human : public HitEntity, public GlobalComponent::IInitable {
public:
    static constexpr float OnBackCollisionRelativeForceCouter = 2.f;
    static constexpr float OnBigDynamicCollisionForceCounter = 3.f;
    static constexpr float AlarmShoutRange = 20.f;     // m
    static constexpr float MinVelocityToFall = 22.f;   // m/s, horizontal
    static constexpr float CheckSpeedTime = 2.f;       // s of grace after an enable
    static constexpr float MinPlayerHealthToHealthPack = 50.f;
    static constexpr float kBehindDot = 0.2f;          // forward . direction of the hit
    static constexpr float kSpeedCheckPeriod = 1.f;    // s
    static constexpr int kWakeUperPoolSize = 2;

    engine::Ref<engine::AudioSource> AudioSource;
    std::vector<engine::AudioClipPtr> footsteps;
    bool IsSwiming = false;
    bool IsDrowning = false;
    std::vector<engine::AudioClipPtr> SwimSplashes;
    float SwimOffset = -1.6f;  // m of the body's origin below the water surface
    float SwimLerpMult = 5.f;
    float DamagePerDrow = 10.f;  // per second
    engine::Ref<engine::ParticleSystem> WaterEffect;
    engine::Ref<engine::GameObject> Ragdoll;          // template
    engine::Ref<engine::GameObject> RagdollWakeUper;  // template of the wake-up object
    float DestroyTime = 0.f;  // s; > 0: a ragdoll that cannot wake up is cleared after it
    int LayerNumber = 12;     // of every ragdoll part
    engine::Ref<engine::GameObject> PickupPrefab;
    engine::Ref<engine::GameObject> rootModel;
    engine::Ref<engine::GameObject> PlayerThug;
    bool IsTransformer = false;
    engine::Ref<engine::Component> Transformer;
    float collisionKnockingThreshold = 10.f;
    engine::Ref<engine::GameObject> currentRagdoll;
    engine::Ref<Combat::RagdollDrowning> ragdollDrowning;
    float DestroyRagdollTime = 0.f;  // game time; 0 = none
    engine::Ref<CharacterController::AnimationController> animController;
    bool rdCollInvul = false;
    int rdCollInvulCount = 0;
    bool rdExpInvul = false;
    int rdExpInvulCount = 0;
    float timeToClipEnd = 0.f;
    int footstepIndex = 0;
    int SplashIndex = 0;
    // Made anew when the body wakes (a copy's must call the copy).
    std::shared_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc;
    engine::Vec3 lastPosition;
    engine::Vec3 velocityDamage;
    float checkSpeedTimer = 0.f;
    engine::Ref<engine::Transform> metarig;
    engine::Ref<engine::Transform> hips;
    OwnedAttackState attackState;
    bool Remote = false;  // the player ignores its input

    static inline int chatacterLayerNumber = -1;
    static inline int bigDynamicLayerNumber = -1;

    // Counters of the ragdoll-on-collision and ragdoll-on-explosion protection.
    bool RDCollInvul() const { return rdCollInvulCount > 0; }
    void SetRDCollInvul(bool value);
    bool RDExpInvul() const { return rdExpInvulCount > 0; }
    void SetRDExpInvul(bool value);
    bool RDFullInvul() const { return RDCollInvul() && RDExpInvul(); }
    void SetRDFullInvul(bool value);

    engine::GameObject* specificRagdoll() const { return specificRagdoll_.get(); }
    void SetSpecificRagdoll(engine::GameObject* t) { specificRagdoll_ = engine::Ref<engine::GameObject>(t); }

    // HitEntity
    void Initialization(bool setUpHealth) override;
    void Drowning(float waterHeight, float drowningDamageMult) override;
    void OnHit(DamageType damageType, HitEntity* owner, float damage, engine::Vec3 hitPos, engine::Vec3 hitVector,
               float defenceReduction) override;
    void OnDie(DamageType damageType) override;

    // IInitable: a pooled body handed out and taken back.
    void Init() override;
    void DeInit() override;
    virtual engine::Rigidbody* MainRigidbody();
    virtual void Footsteps() {}
    virtual void Swim();
    virtual void OnDieSpecific();
    virtual void ReplaceOnRagdoll(bool canWakeUp, bool isDrowning);
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::Vec3 forceVector, bool isDrowning);
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning);
    virtual void DropPickup();
    // After a counted collision: a living body without protection falls.
    virtual void CollisionReaction(const engine::Collision& collision);
    virtual void VelocityCheck();

    void InitializationWithoutHPAndAnimator();
    void SetRootModel(engine::GameObject* model) { rootModel = engine::Ref<engine::GameObject>(model); }
    // Animation events: the first footstep clip at a third of the sound volume.
    void PlayFootStep();
    // Back to the idle values (the argument is not used).
    Character::AttackState& UpdateAttackState(int attack);
    void ClearCurrentRagdoll();

    engine::Transform* GetHips();
    static engine::Transform* GetHipsTransform(engine::GameObject* model);
    engine::Transform* GetMetarig();
    engine::Transform* GetRagdollHips() const;
    engine::GameObject* CurrentRagdoll() const { return currentRagdoll.get(); }
    engine::GameObject* GetCurrentRagdoll() const { return currentRagdoll.get(); }
    // The driver of the vehicle that was run into, or null.
    HitEntity* FindCollisionDriver(const engine::Collision& collision);
    void CheckReloadOnWakeUp() {}
    void Aim(bool /*status*/) {}
    void Attack() {}
    void Attack(HitEntity* /*target*/) {}

    // The collision value (the relative velocity along the first contact's
    // normal, tripled and doubled as the rules say), 0 without contacts.
    float CollisionValue(const engine::Collision& collision) const;
    // Whether the body waits in its pool (under the pool's holder).
    bool IsInPool() const;

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    engine::Ref<engine::Rigidbody> mainRigidbody;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The pieces the player's own hooks reuse.
    void HumanAwake();
    void HumanEnable();
    void HumanFixedStep();
    void CollisionDamage(const engine::Collision& collision);
    void SpeedCheck();
    bool IsPlayerBody() const;

private:
    void AudioInitialize();
    void CopyTransformRecurse(engine::Transform& source, engine::Transform& target);
    static void SetBodiesKinematic(engine::GameObject& ragdoll, bool kinematic);

    engine::Ref<engine::GameObject> specificRagdoll_;
};

}  // namespace Game::Character
