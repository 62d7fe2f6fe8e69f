// Event assets that decouple scene objects: code raises a GameEvent and every
// enabled GameEventListener pointing at it runs its response list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"

namespace Game::Events {

class GameEventListener;

// A data asset shared by reference (std::shared_ptr) between scene objects.
class GameEvent {
public:
    explicit GameEvent(std::string name = "GameEvent") : name(std::move(name)) {}

    std::string name;
    // Registered listeners in registration order.
    std::vector<engine::Ref<GameEventListener>> eventListeners;

    // Runs every registered listener's response, from the last registered to
    // the first. A response may unregister listeners (its own or others):
    // the walk clamps to the list and never runs a listener twice. An error
    // in a response ends the raise (logged).
    void Raise();
    // Appends unless already registered.
    void RegisterListener(GameEventListener* listener);
    void UnregisterListener(GameEventListener* listener);
};

// Scene component: registers with its event while enabled.
class GameEventListener : public engine::Behaviour {
public:
    std::shared_ptr<GameEvent> Event;
    engine::BoundCallList Response;  // parameterless calls on scene objects

    virtual void OnEventRaised();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The event assets the game raises from code.
struct GameEvents {
    // Raised by the factions manager whenever a relation changes.
    static const std::shared_ptr<GameEvent>& RelationChanged();
};

}  // namespace Game::Events
