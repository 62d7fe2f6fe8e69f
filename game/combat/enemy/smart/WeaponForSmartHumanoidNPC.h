// An armed NPC's weapon kit: a pooled object holding its guns and melee
// weapons under two hand placeholders. The NPC's smart weapon controller
// takes a copy of the kit its links name (SpecificNpcLinks.UsingWeapons)
// from the pool, parents it under itself and initialises it; the kit then
// moves its placeholders into the NPC's hands and lists its weapons in the
// controller. DeInit empties that list and brings the placeholders home
// before the controller hands the kit back.
//
// Rules:
// - The first WeaponsInitialize gathers every Weapon under the kit (in
//   hierarchy order), records each gun's reserve (0 for other weapons) and
//   hides them all; every later one gives each gun its recorded reserve
//   back, so a reused kit starts as the first use did, whatever the last
//   NPC left.
// - Without specific links naming both hands the weapons are not listed:
//   the controller then holds nothing and its attacks do nothing.
// - A placeholder keeps its local pose when it moves (MovePlaceholder), so
//   the weapons sit in the palm as the kit places them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"

namespace engine {
class Transform;
}
namespace Game::Weapons {
class SmartHumanoidWeaponController;
class Weapon;
}  // namespace Game::Weapons

namespace Game::Enemy {

class BaseNPC;

class WeaponForSmartHumanoidNPC : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> RightHandWeaponPlaceholder;
    engine::Ref<engine::Transform> LeftHandWeaponPlaceholder;
    std::vector<engine::Ref<Weapons::Weapon>> weaponsInCase;
    std::vector<int32_t> weaponsStartAmmo;
    engine::Ref<Weapons::SmartHumanoidWeaponController> currentWeaponController;

    void Init(BaseNPC* npc, Weapons::SmartHumanoidWeaponController* controller);
    void DeInit();
    void WeaponsInitialize();
    // Re-parents without keeping the world pose (the local pose stays).
    static void MovePlaceholder(engine::Transform* placeholder, engine::Transform* parent);

private:
    bool gathered_ = false;
};

}  // namespace Game::Enemy
