// An NPC's brain and body links, and its status (the NPC's HitEntity).
//
// Controllers: the NPC runs one exchangeable pooled controller at a time.
// ChangeController keeps a controller of the kind in charge; otherwise it
// first looks up the link of the new kind, and only when there is one
// releases the current controller (DeInit, back to its pool) and takes the
// new one from the pool, parented under the NPC and initialised. A kind
// without a link raises "Controller type '<kind>' for NPC '<name>' not
// assigned!" and leaves the controller in charge as it was; the alarm and
// the hit that asked for the switch log the error and go on.
//
// Alarm: a disturber whose faction is Friendly to the NPC's leaves it quiet;
// any other switches it to Smart, with the disturber as personal target and
// the way back to the quiet logic asked for.
//
// Cheering: each fixed step the NPC looks for the hero (a collider whose
// root is tagged "Player") within findHeroRadius, through a reused buffer,
// faces him and sets its animator's bool "Cheer" while he is there.
//
// Life in the pool: handed out, Init puts the NPC under its quiet controller
// and arms the sector check; taken back, DeInit releases the controller.
// Once a second (its own countdown, driven from the physics step) the NPC
// first lets ToCheckSectorTime run out, then asks the sector grid whether it
// stands in an active sector and goes back to its pool when it does not, so
// the first check comes one to two seconds after the hand-out.
//
// Decisions:
// - Without a sector grid nothing is checked; an NPC that is not out of a
//   pool (placed in the scene) is never sent anywhere.
// - A quiet controller kind without a link raises in Init like any switch
//   (the pool logs it); the NPC then runs with no controller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/TalkingObject.h"
#include "game/foundation/pools/IInitable.h"
#include "game/foundation/SlowUpdateProc.h"

namespace engine {
class Animator;
}
namespace Game::Character {
class WaterSensor;
}


namespace Game::Enemy {

// An NPC's temper.
enum class ActionType : int32_t { Coward = 0, Neutral = 1, Agressive = 2 };

// Body pieces and smart-behaviour settings of one NPC kind.
struct SpecificNPCLinks {
    engine::Ref<engine::Transform> Hips, Head, LeftHand, RightHand;
    std::vector<engine::Ref<engine::Collider>> ModelColliders;
    // The weapon kit template (its root carries WeaponForSmartHumanoidNPC)
    // the smart weapon controller takes from the pool; none: no weapons.
    engine::Ref<engine::GameObject> UsingWeapons;
    ActionType SmartActionType = ActionType::Neutral;
    float SmartSprintTime = 3.f;  // s
};

// The quiet way of moving.
enum class HumanoidBehaiviour : int32_t { Walk = 0, Idel = 1, SkateBoard = 2, HoverBoard = 3, Gyro = 4, SmallBicycle = 5 };

class BaseStatusNPC;

// Seam for the seated drivers (vehicles): the NPC's exchangeable pooled
// controllers, one template per kind.
enum class NPCControllerType : int32_t { None = -1, Simple = 0, Smart = 1, Pedestrian = 2 };
class BaseControllerNPC;
struct NPCControllerLink {
    NPCControllerType ControllerType = NPCControllerType::None;
    engine::Ref<engine::GameObject> Controller;  // a template carrying a BaseControllerNPC
};

class BaseNPC : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    static constexpr float ToCheckSectorTime = 1.f;  // s after the hand-out before the first sector check
    static constexpr float SlowUpdatePeriod = 1.f;   // s

    SpecificNPCLinks SpecificNpcLinks;
    engine::Ref<BaseStatusNPC> StatusNpc;

    static constexpr int kHeroBufferSize = 32;       // colliders looked at per hero check

    std::vector<NPCControllerLink> Controllers;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Ref<engine::Rigidbody> NPCRigidbody;
    engine::Ref<engine::Animator> NPCAnimator;
    engine::Ref<engine::GameObject> RootModel;
    engine::Ref<Combat::TalkingObject> NPCPhrases;
    engine::Ref<Character::WaterSensor> WaterSensor;
    float findHeroRadius = 0.f;  // m; 0 = no hero check
    bool heroFound = false;
    NPCControllerType currentControllerType = NPCControllerType::None;
    engine::Ref<BaseControllerNPC> currentNpcController;
    std::vector<engine::Collider*> colliders;  // the last hero check's buffer (valid during the step only)

    // Turns the NPC against the disturber unless it is a friend.
    virtual void OnAlarm(Character::HitEntity* disturber);
    virtual BaseControllerNPC* ChangeController(NPCControllerType type);
    virtual void ChangeController(NPCControllerType type, BaseControllerNPC*& controller);
    void ReleaseController();
    BaseControllerNPC* CurrentController() const;
    NPCControllerType CurrentControllerType() const { return currentControllerType; }
    // Says a phrase of the kind through NPCPhrases.
    void TryTalk(Combat::TalkingObject::PhraseType type);

    // The pool's hooks: the quiet controller at hand-out, none at return.
    void Init() override;
    void DeInit() override;
    float toCheckSectorTimer = 0.f;  // s left before the sector checks start

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
    void FindHero();
    std::shared_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc_;  // made when it wakes
};

// The NPC's HitEntity. Handed out, it is alive at full health and registered;
// a hit with an owner alarms the NPCs around first (20 m). A contact counts
// the relative velocity along the first contact normal (the engine's normal
// points into us, so a body running into us gives a positive value), tripled
// for a "BigDynamic" body and doubled from behind; from 10 up it is a
// Collision hit by the vehicle's driver and the kind's collision reaction.
// Once a second the horizontal speed is checked: above 8 m/s, after the first
// 2 s of an enable, the collision reaction runs without a collision. A death
// runs the registry and events, drops a pickup and sends the NPC back to its
// pool. The drop: a health pack 1 m to the NPC's right while the player is at
// 25 % health or less, else energy for a transformer NPC in a transformers
// game, else money (outside transformers games).
class BaseStatusNPC : public Character::HitEntity, public GlobalComponent::IInitable {
public:
    static constexpr float AlarmShoutRange = 20.f;                   // m
    static constexpr float OnBackCollisionRelativeForceCouter = 2.f;
    static constexpr float OnBigDynamicCollisionForceCounter = 3.f;
    static constexpr float kKnockThreshold = 10.f;
    static constexpr float kCollisionDamageFactor = 1.f;
    static constexpr float MinVelocityToFall = 8.f;                  // m/s, horizontal
    static constexpr float CheckSpeedTime = 2.f;                     // s of grace after an enable
    static constexpr float MinPlayerHealthProcentForHealthPack = 0.25f;
    static constexpr float kBehindDot = 0.2f;
    static inline int bigDynamicLayerNumber = -1;

    engine::Ref<Enemy::BaseNPC> BaseNPC;  // found on the same object when created
    bool canDropEnergy = true;
    bool isTransformer = false;  // the object carries a Transformer
    engine::Vec3 lastPosition;
    float checkSpeedTimer = 0.f;

    // The NPC's temper, Neutral without links.
    ActionType SmartActionType() const;
    // Hands the alarm to the NPC.
    virtual void OnStatusAlarm(Character::HitEntity* disturber);
    // The contact value of a collision (0 without contacts).
    float CollisionValue(const engine::Collision& collision) const;
    virtual void CollisionReaction() {}
    virtual void DropPickup();

    void Init() override;
    void DeInit() override {}
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override;
    void OnDie(Character::DamageType damageType) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // The base death: registry and events, the drop, back to the pool.
    void BaseDeath(Character::DamageType damageType);

private:
    void SpeedCheck();
    std::shared_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc_;
};

}  // namespace Game::Enemy
