// An NPC's brain and body links, and its status (the NPC's HitEntity). So far
// what the registry's alarm reads and calls: the NPC's temper in its links,
// and the alarm hand-over from the status to the NPC, which is recorded. The
// targets and reactions come with the NPC work.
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
#include "game/foundation/pools/IInitable.h"
#include "game/foundation/SlowUpdateProc.h"

namespace Game::Character {
class WaterSensor;
}

namespace Game::Enemy {

// An NPC's temper.
enum class ActionType : int32_t { Coward = 0, Neutral = 1, Agressive = 2 };

// Body pieces and smart-behaviour settings of one NPC kind (so far its temper).
struct SpecificNPCLinks {
    ActionType SmartActionType = ActionType::Neutral;
    // Seam for the seated drivers (vehicles): the body's colliders.
    std::vector<engine::Ref<engine::Collider>> ModelColliders;
};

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

    // Turns the NPC against the disturber (recorded so far).
    virtual void OnAlarm(Character::HitEntity* disturber);
    std::vector<engine::Ref<Character::HitEntity>> alarms;  // every OnAlarm's disturber, in order

    // Seam for the seated drivers (vehicles): the controller switch and the
    // body links they read. ChangeController keeps a controller of the same
    // kind; otherwise the current one is de-initialised and goes back to its
    // pool, and the first link of the kind is taken from the pool, parented
    // under the NPC and initialised. A kind without a link raises
    // "Controller type '<kind>' for NPC '<name>' not assigned!".
    std::vector<NPCControllerLink> Controllers;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Ref<engine::Rigidbody> NPCRigidbody;
    engine::Ref<engine::GameObject> RootModel;
    engine::Ref<Character::WaterSensor> WaterSensor;
    NPCControllerType currentControllerType = NPCControllerType::None;
    engine::Ref<BaseControllerNPC> currentNpcController;
    BaseControllerNPC* ChangeController(NPCControllerType type);
    void ReleaseController();

    // The pool's hooks: the quiet controller at hand-out, none at return.
    void Init() override;
    void DeInit() override;
    float toCheckSectorTimer = 0.f;  // s left before the sector checks start

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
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
