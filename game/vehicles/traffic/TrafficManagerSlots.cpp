// The traffic manager's pedestrian slots.
#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Traffic {

// Counts the slot even for a null NPC. The pool callback only takes the NPC off the list; lowering
// the count is left to FreePedestrianSlot.
void TrafficManager::TakePedestrianSlot(Enemy::BaseNPC* npc) {
    ++currentPedestrianCount;
    if (!npc) return;
    const engine::Ref<Enemy::BaseNPC> ref(npc);
    spawnedNpcs.push_back(ref);
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find())
        pools->AddBeforeReturnEvent(npc, [self = engine::Ref<TrafficManager>(this), ref](engine::GameObject*) {
            if (TrafficManager* m = self.get()) std::erase(m->spawnedNpcs, ref);
        });
}

// Has no lower bound; SlowUpdate lifts a negative count back to zero.
void TrafficManager::FreePedestrianSlot() { --currentPedestrianCount; }

}  // namespace Game::Traffic
