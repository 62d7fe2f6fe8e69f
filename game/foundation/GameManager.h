// The game scene's own singleton: the scene's flags, and vertical sync off
// while the game scene runs.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/input/ControlsType.h"

namespace Game::Managers {

class GameManager : public engine::Behaviour {
public:
    bool IsTransformersGame = false;             // scene data
    std::vector<ControlsType> TransformationTypes;  // scene data
    static inline bool ShowDebugs = false;

    // The registered manager, else the first one found in the loaded scenes,
    // else null (so null outside the game scene).
    static GameManager* Instance();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Game::Managers
