/*
 * Keeps a list of callbacks for each pooled object and runs it once, newest first, when the object
 * is about to go back. Add fills the list, and InvokeBeforeReturnToPoolEvents walks it and then
 * erases it. Callbacks may themselves change the map, so no iterator is kept across a call.
 */
#include "game/foundation/pools/PoolEventProcessor.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace Game::GlobalComponent {

void PoolEventProcessor::Add(engine::GameObject& obj, PoolEvent callback) {
    auto& list = beforeReturnToPoolEvent[engine::Ref<engine::GameObject>(&obj)];
    if (std::find(list.begin(), list.end(), callback) != list.end()) return;
    list.push_back(std::move(callback));
}

void PoolEventProcessor::InvokeBeforeReturnToPoolEvents(engine::GameObject& obj) {
    const engine::Ref<engine::GameObject> key(&obj);
    for (size_t i = 0;; ++i) {
        auto it = beforeReturnToPoolEvent.find(key);
        // Counts back from the end: with three callbacks and none added meanwhile, the indices are
        // 2, 1, 0.
        if (it == beforeReturnToPoolEvent.end() || i >= it->second.size()) break;
        // a copy: the callback may register more and move the list
        PoolEvent callback = it->second[it->second.size() - 1 - i];
        try {
            callback(&obj);
        } catch (const std::exception& e) {
            engine::Log::Error("Exception in a before-return callback of '{}': {}", obj.name, e.what());
        } catch (...) {
            engine::Log::Error("Exception in a before-return callback of '{}'", obj.name);
        }
    }
    // Erased by key, since a callback may have made the iterator stale.
    beforeReturnToPoolEvent.erase(key);
}

size_t PoolEventProcessor::CountFor(engine::GameObject& obj) const {
    auto it = beforeReturnToPoolEvent.find(engine::Ref<engine::GameObject>(&obj));
    return it == beforeReturnToPoolEvent.end() ? 0 : it->second.size();
}

}  // namespace Game::GlobalComponent
