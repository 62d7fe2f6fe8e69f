// The hero's ammunition: one shared container per kind of ammunition under
// the scene's AmmoManager, so that every gun of a calibre draws from one
// reserve. Shop ammunition items create their container when they
// initialise; NPC guns keep their own counters and never come here.
//
// Rules beyond the plain operations:
// - Init gathers the JointAmmoContainers among the manager's object and its
//   children once, in hierarchy order; containers are never removed.
// - AddAmmo(type) gives one stack of ammunition: the PerStackAmount of the
//   item of that kind's container is added to it and the container is saved;
//   a kind without a container gets nothing (logged). Pickups, quest rewards
//   and ads report ammunition through it.
// - CreateContainer refuses a kind that already has a container, so a second
//   item of a kind shares the first container.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "game/combat/weapons/AmmoTypes.h"

namespace Game::Items {
class GameItemAmmo;
}
namespace Game::Weapons {
class JointAmmoContainer;
}

class AmmoManager : public engine::Behaviour {
public:
    // The scene's registry, found on first use; null when the scene has none.
    static AmmoManager* Instance() { return engine::Instance<AmmoManager>::Find(); }

    std::vector<engine::Ref<Game::Weapons::JointAmmoContainer>> ammoContainers;
    bool inited = false;

    void Init();
    // The first container whose item is of `type`, or null.
    Game::Weapons::JointAmmoContainer* GetContainer(AmmoTypes type);
    // One more stack on the container of the item's ID, else a new container.
    void AddContainer(Game::Items::GameItemAmmo* item);
    // A container named after the item's kind, holding one stack, unless the kind has one.
    void CreateContainer(Game::Items::GameItemAmmo* item);
    void AddAmmo(AmmoTypes type);
    void UpdateAmmo(AmmoTypes type);

    std::vector<AmmoTypes> added;  // every AddAmmo call, in order

protected:
    void Awake() override { engine::Instance<AmmoManager>::Set(this); }
    void OnDestroy() override { engine::Instance<AmmoManager>::Clear(this); }
};
