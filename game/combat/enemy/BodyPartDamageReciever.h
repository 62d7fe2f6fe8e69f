// A hit collider on a piece of an NPC's body (a head, a limb) that passes its
// hits on to the entity it belongs to. So far the handle weapons read: a
// weapon carried under such a piece belongs to RerouteEntity.
#pragma once

#include "game/character/body/HitEntity.h"

namespace Game::Enemy {

class BodyPartDamageReciever : public Character::HitEntity {
public:
    engine::Ref<Character::HitEntity> RerouteEntity;
};

}  // namespace Game::Enemy
