// The game scene's own singleton: the scene's flags, and vertical sync off
// while the game scene runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"

// The control panels' kinds, defined with the controls (game/input/panels/ControlsType.h).
enum class ControlsType : int32_t;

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
