/*
 * Ties world objects to the sector they stand in when Start runs and switches each sector's group
 * as sector lists arrive. UpdateObjects gathers the objects into ObjectsToManage, Start turns that
 * list into a map keyed by sector and empties it, and from then on the sector callbacks work from
 * the map alone. The list must therefore be filled before Start, and finders registered before
 * UpdateObjects, or their objects stay unmanaged.
 */
#include "game/foundation/world/StashManager.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "game/foundation/world/ObjectRespawner.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "game/foundation/world/SectorManager.h"

namespace Game::GlobalComponent {

using engine::GameObject;
using engine::Ref;

namespace {

// A function-local static is built on first use, so a kind can be registered during static
// initialization of another source file, whatever the order.
std::vector<std::pair<std::string, StashManager::ManagedKindFinder>>& ManagedKinds() {
    static std::vector<std::pair<std::string, StashManager::ManagedKindFinder>> kinds;
    return kinds;
}

}  // namespace

void StashManager::RegisterManagedKind(const std::string& name, ManagedKindFinder finder) {
    for (auto& [n, f] : ManagedKinds())
        if (n == name) {
            // Replacing in place keeps the kind's turn in the search order. An empty finder is
            // accepted too and switches its kind off, since UpdateObjects skips it.
            f = std::move(finder);
            return;
        }
    ManagedKinds().emplace_back(name, std::move(finder));
}

StashManager* StashManager::Instance() { return engine::Instance<StashManager>::Find(); }

void StashManager::Awake() {
    if (!engine::Instance<StashManager>::TryGet()) engine::Instance<StashManager>::Set(this);
}

void StashManager::OnDestroy() { engine::Instance<StashManager>::Clear(this); }

// Applies the current active set by hand before listening, because the callbacks act only on the
// sectors they are handed. With 11 and 12 active, an object in 12 starts on and one in 40 starts
// off.
void StashManager::Start() {
    SectorManager& sectors = SectorManager::Instance();
    const std::vector<int32_t> all = sectors.GetAllActiveSectors();
    const std::unordered_set<int32_t> active(all.begin(), all.end());
    for (const Ref<GameObject>& ref : ObjectsToManage) {
        GameObject* obj = ref.get();
        if (!obj) continue;
        const int32_t s = sectors.GetSector(obj->transform().position());
        objectsMap_[s].push_back(ref);
        // Outside the grid (-1) this is the only switch it ever gets: the
        // sector events never name -1.
        obj->SetActive(active.count(s) > 0);
    }
    // OnDestroy doesn't unsubscribe, so both callbacks hold a Ref and test it on each call; a bare
    // this could outlive the manager.
    sectors.AddOnActivateListener([self = Ref<StashManager>(this)](const std::vector<int32_t>& s) {
        if (StashManager* m = self.get()) m->SectorsToUnstash(s);
    });
    sectors.AddOnDeactivateListener([self = Ref<StashManager>(this)](const std::vector<int32_t>& s) {
        if (StashManager* m = self.get()) m->SectorsToStash(s);
    });
    // The map now holds the references. Clearing alone would keep the vector's capacity, hence the
    // request to shrink it.
    ObjectsToManage.clear();
    ObjectsToManage.shrink_to_fit();
}

void StashManager::ToggleSectorsObjects(const std::vector<int32_t>& sectors, bool toggle) {
    for (int32_t s : sectors) {
        auto it = objectsMap_.find(s);
        // A sector without objects has no entry; find avoids creating an empty one, as indexing
        // would.
        if (it == objectsMap_.end()) continue;
        for (const Ref<GameObject>& ref : it->second)
            if (GameObject* obj = ref.get()) obj->SetActive(toggle);
    }
}

void StashManager::UpdateObjects() {
    // 1. The managed kinds: props under the city root, and the respawn points
    // and the areas' kinds (traffic lights, effect areas) of the scene
    // (active ones only).
    std::vector<GameObject*> found;
    if (GameObject* root = RootCity.get())
        for (auto* p : root->GetComponentsInChildren<PseudoDynamicObject>()) found.push_back(&p->gameObject());
    // Taken before the other kinds join the same vector, so the log can give props by themselves.
    const size_t props = found.size();
    for (auto* c : engine::FindObjectsOfType<ObjectRespawner>()) found.push_back(&c->gameObject());
    for (const auto& [name, finder] : ManagedKinds())
        if (finder) finder(found);
    // 2. Keep what is listed, in its order; add the rest.
    std::vector<Ref<GameObject>> kept;
    std::unordered_set<GameObject*> listed;
    // insert reports true only for a pointer not seen before, so empty and repeated entries drop
    // out: A, none, A, B becomes A, B.
    for (const Ref<GameObject>& ref : ObjectsToManage)
        if (GameObject* obj = ref.get(); obj && listed.insert(obj).second) kept.push_back(ref);
    int added = 0;
    // Sharing the same set means an object reported by two finders, or listed earlier, is added
    // once.
    for (GameObject* obj : found)
        if (listed.insert(obj).second) {
            kept.push_back(obj);
            ++added;
        }
    ObjectsToManage = std::move(kept);
    // 3.
    engine::Log::Info("Added {0}/{1} Managing objects found. \nManaging objects: {2}", added, props,
                      ObjectsToManage.size());
}

void StashHelper::UpdateObjects() {
    if (StashManager* m = gameObject().GetComponent<StashManager>()) m->UpdateObjects();
    else engine::Log::Warning("StashHelper on '{}': no StashManager beside it", gameObject().name);
}

}  // namespace Game::GlobalComponent
