#include "game/combat/enemy/BaseNPC.h"

#include "engine/core/GameObject.h"

namespace Game::Enemy {

void BaseNPC::OnAlarm(Character::HitEntity* disturber) { alarms.emplace_back(disturber); }

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (!BaseNPC.get()) BaseNPC = engine::Ref<Enemy::BaseNPC>(GetComponent<Enemy::BaseNPC>());
}

ActionType BaseStatusNPC::SmartActionType() const {
    const Enemy::BaseNPC* npc = BaseNPC.get();
    return npc ? npc->SpecificNpcLinks.SmartActionType : ActionType::Neutral;
}

void BaseStatusNPC::OnStatusAlarm(Character::HitEntity* disturber) {
    if (Enemy::BaseNPC* npc = BaseNPC.get()) npc->OnAlarm(disturber);
}

}  // namespace Game::Enemy
