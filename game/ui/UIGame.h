// The in-game HUD facade of the game scene. So far only the notifications
// that other parts of the game subscribe to.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Game::UI {

class UIGame : public engine::Behaviour {
public:
    // The HUD of the running game scene, or null (callers test it).
    static UIGame* Instance();

    engine::Event<> OnPausePanelOpen;  // raised when the pause panel opens
    engine::Event<> OnExitInMenu;      // raised when the player confirms the exit to the menu

    // Seam for the weapon panel (combat): resuming the game comes with the
    // HUD's panels; so far the calls are counted.
    void Resume() { ++resumeCalls; }
    int resumeCalls = 0;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::UI
