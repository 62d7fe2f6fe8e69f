// The scene's single manager of the player character. For now it answers
// where the player is: `playerPosition`, the current hero's transform. Set
// when created, and looked up in the scene on first use when missing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Game::Character {

class PlayerManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PlayerManager is not initialized";

    // The manager, found in the loaded scenes when none is set; raises
    // "PlayerManager is not initialized" when there is none.
    static PlayerManager& Instance();

    engine::Ref<engine::Transform> playerPosition;  // the current hero

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::Character
