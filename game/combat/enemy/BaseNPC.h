// An NPC's brain and body links, and its status (the NPC's HitEntity). So far
// what the registry's alarm reads and calls: the NPC's temper in its links,
// and the alarm hand-over from the status to the NPC, which is recorded. The
// controllers, targets and reactions come with the NPC work.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/character/HitEntity.h"

namespace Game::Enemy {

// An NPC's temper.
enum class ActionType : int32_t { Coward = 0, Neutral = 1, Agressive = 2 };

// Body pieces and smart-behaviour settings of one NPC kind (so far its temper).
struct SpecificNPCLinks {
    ActionType SmartActionType = ActionType::Neutral;
};

class BaseStatusNPC;

class BaseNPC : public engine::Behaviour {
public:
    SpecificNPCLinks SpecificNpcLinks;
    engine::Ref<BaseStatusNPC> StatusNpc;

    // Turns the NPC against the disturber (recorded so far).
    virtual void OnAlarm(Character::HitEntity* disturber);
    std::vector<engine::Ref<Character::HitEntity>> alarms;  // every OnAlarm's disturber, in order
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
