// The game scene's quest registry and game-event hub. So far only the
// game-event object, which remembers the level-ups it was told about until
// the quests and achievements that listen to them exist.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace Game::GlobalComponent::Qwest {

// The game events that quests and achievements hear.
class IEvent {
public:
    virtual ~IEvent() = default;
    // The player reached `level`.
    virtual void GetLevelEvent(int32_t level) = 0;
};

class GameEventManager : public engine::Behaviour {
public:
    class GameEvent final : public IEvent {
    public:
        void GetLevelEvent(int32_t level) override { levels.push_back(level); }
        std::vector<int32_t> levels;  // the level-ups passed on, in order
    };

    // The registered dispatcher, or null (callers test it).
    static GameEventManager* Instance();

    std::shared_ptr<IEvent> Event = std::make_shared<GameEvent>();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::GlobalComponent::Qwest
