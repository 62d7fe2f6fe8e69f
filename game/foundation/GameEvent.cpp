/*
 * Raises events to registered listeners and keeps the listener list right while responses change
 * it. A listener joins its event's list when enabled and leaves it when disabled; Raise walks that
 * list backwards and calls OnEventRaised, which turns a failed response into an exception that
 * Raise logs and stops on.
 */
#include "game/foundation/GameEvent.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"

namespace Game::Events {

void GameEvent::Raise() {
    std::vector<engine::Ref<GameEventListener>> ran;
    int i = static_cast<int>(eventListeners.size()) - 1;
    while (i >= 0) {
        // a response may have shortened the list: clamp before every step
        i = std::min(i, static_cast<int>(eventListeners.size()) - 1);
        if (i < 0) break;
        engine::Ref<GameEventListener> ref = eventListeners[i];
        --i;
        // Removing an earlier entry shifts the rest down. In A, B, C, if C removes A, index 1
        // holds C again; it is skipped here and B follows at index 0.
        if (std::find(ran.begin(), ran.end(), ref) != ran.end()) continue;
        ran.push_back(ref);
        GameEventListener* listener = ref.get();
        if (!listener) continue;
        try {
            listener->OnEventRaised();
        } catch (const std::exception& e) {
            engine::Log::Error("Exception in GameEventListener.OnEventRaised on '{}' ({}): {}",
                               listener->gameObject().name, name, e.what());
            return;
        }
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (!listener) return;
    engine::Ref<GameEventListener> ref(listener);
    if (std::find(eventListeners.begin(), eventListeners.end(), ref) == eventListeners.end()) {
        eventListeners.push_back(ref);
    }
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    engine::Ref<GameEventListener> ref(listener);
    // Entries whose listener no longer exists are swept out along with the one asked for.
    std::erase_if(eventListeners, [&](const engine::Ref<GameEventListener>& r) { return r == ref || !r; });
}

void GameEventListener::OnEventRaised() {
    if (!Response.RunUntilError()) throw std::runtime_error("a response call failed");
}

void GameEventListener::OnEnable() {
    if (Event) Event->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    if (Event) Event->UnregisterListener(this);
}

// Each call returns the same asset, so a listener must point at this very object to hear the
// event.
const std::shared_ptr<GameEvent>& GameEvents::RelationChanged() {
    static const std::shared_ptr<GameEvent> asset = std::make_shared<GameEvent>("RelationChangeEvent");
    return asset;
}

}  // namespace Game::Events
