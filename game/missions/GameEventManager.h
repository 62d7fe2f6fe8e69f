// The game scene's quest registry and game-event hub. So far only the
// game-event object, which remembers the kills and level-ups it was told
// about until the quests and achievements that listen to them exist.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/combat/Faction.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::GlobalComponent::Qwest {

// The game events that quests and achievements hear.
class IEvent {
public:
    virtual ~IEvent() = default;
    // A damageable entity died at `position`; `killer` is its last hitter (may be null).
    virtual void NpcKilledEvent(engine::Vec3 position, Faction faction, Character::HitEntity* victim,
                                Character::HitEntity* killer) = 0;
    // The player reached `level`.
    virtual void GetLevelEvent(int32_t level) = 0;
};

class GameEventManager : public engine::Behaviour {
public:
    class GameEvent final : public IEvent {
    public:
        struct NpcKill {
            engine::Vec3 position;
            Faction faction = Faction::NoneFaction;
            engine::Ref<Character::HitEntity> victim;
            engine::Ref<Character::HitEntity> killer;
        };
        void NpcKilledEvent(engine::Vec3 position, Faction faction, Character::HitEntity* victim,
                            Character::HitEntity* killer) override;
        std::vector<NpcKill> kills;  // the kills passed on, in order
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
