/*
 * Sets up ambient cars and walkers as a manager with a pool object under it and a separate
 * spawner, joined by references. The templates are registered before their names are handed to the
 * manager. The caller gets plain pointers to the two components, which belong to their scene
 * objects.
 */
#include "content/scenes/game/streets/GameAmbientTraffic.h"

#include "content/Layers.h"
#include "content/templates/npcs/AmbientWalkers.h"
#include "content/templates/vehicles/AmbientCars.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "game/vehicles/ambient/AIContoller.h"
#include "game/vehicles/ambient/CreateAI.h"
#include "game/vehicles/ambient/FollowPlayer.h"

namespace content {

// Three names and a count of 8 give a b c a b c a b. No names, or a count of zero or less, gives
// an empty list; the check for empty also keeps the remainder from dividing by zero.
std::vector<std::string> CycledTemplates(const std::vector<std::string>& names, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count && !names.empty(); ++i) out.push_back(names[static_cast<size_t>(i) % names.size()]);
    return out;
}

AmbientTraffic AddGameAmbientTraffic(engine::Transform* player, int maxVehicles, int maxHumans) {
    using engine::GameObject;
    RegisterAmbientCarTemplates();
    RegisterAmbientWalkerTemplates();
    AmbientTraffic out;

    GameObject* managerObject = GameObject::Create(kAmbientTrafficObject);
    auto* manager = managerObject->AddComponent<AIContoller>();
    manager->maxVehicles = maxVehicles;
    manager->maxHumans = maxHumans;
    manager->vehiclesPrefabs = CycledTemplates({kAmbientCarTemplates.begin(), kAmbientCarTemplates.end()}, maxVehicles);
    manager->humansPrefabs =
        CycledTemplates({kAmbientWalkerTemplates.begin(), kAmbientWalkerTemplates.end()}, maxHumans);
    manager->player = engine::Ref<engine::Transform>(player);
    GameObject* pool = GameObject::Create("Pool", &managerObject->transform());

    GameObject* spawnerObject = GameObject::Create(kAmbientSpawnerObject);
    // Starts the spawner at the hero; without one it stays where it was created.
    if (player) spawnerObject->transform().SetPosition(player->position());
    spawnerObject->AddComponent<FollowPlayer>();
    auto* spawner = spawnerObject->AddComponent<CreateAI>();
    spawner->nodeMask = LayerBit(Layer::kTrafficNodes);
    spawner->groundMask = LayerBit(Layer::kTerrain);
    spawner->createVehicles = true;
    spawner->createHumans = true;
    // Keep these equal to the manager's limits and list lengths above.
    spawner->poolAmountVehicle = maxVehicles;
    spawner->poolAmountHuman = maxHumans;
    spawner->SpawnPosition = engine::Ref<engine::Transform>(&pool->transform());
    out.manager = manager;
    out.spawner = spawner;
    return out;
}

}  // namespace content
