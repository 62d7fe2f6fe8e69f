// A panel made of sub-panels, one shown at a time (the character panel: 0 on
// foot, 1 flying). Opening the panel itself changes nothing; OnOpen(index)
// switches the sub-panel.
#pragma once

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "game/input/panels/ControlPanel.h"

class SubPanelsController : public ControlPanel {
public:
    std::vector<engine::Ref<engine::GameObject>> ControlPanels;  // the sub-panel objects
    int currentPanelIndex = 0;

    void OnOpen() override {}
    // Nothing for the current index or one not below the number of
    // sub-panels; else hides the current sub-panel (OnClose on its panel),
    // shows `index` (OnOpen on its panel) and makes it current.
    void OnOpen(int index);
};
