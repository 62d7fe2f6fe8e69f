// Sends a first-time player from the menu to the benchmark scene: until the
// profile flag "PerformanceDetected" is set, the menu's first-open panel is
// hidden and the scene loader beside this component opens the benchmark.
// It sits with the menu's panels (not in the foundation beside the
// benchmark) because it reads the menu's panel switcher.
#pragma once

#include "engine/core/objects/Component.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace Game::GlobalComponent {

class PerformanceDetectingManager : public engine::Behaviour {
public:
    engine::Ref<MenuPanelManager> menuPanelManager;  // may be empty

protected:
    void Start() override;
};

}  // namespace Game::GlobalComponent
