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
    std::vector<engine::Ref<engine::GameObject>> UsingWeapons;  // weapon templates the smart logic may draw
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

class BaseStatusNPC : public Character::HitEntity {
public:
    engine::Ref<Enemy::BaseNPC> BaseNPC;  // found on the same object when created

    // The NPC's temper, Neutral without links.
    ActionType SmartActionType() const;
    // Hands the alarm to the NPC.
    virtual void OnStatusAlarm(Character::HitEntity* disturber);

protected:
    void Awake() override;
};

}  // namespace Game::Enemy
