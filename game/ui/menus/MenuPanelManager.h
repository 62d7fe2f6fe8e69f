// The panel switcher: one animated panel open at a time. Opening shows the
// panel's object and sets its animator's "Open"; closing clears "Open" and
// hides the object. The game scene's control panels and HUD panels switch
// through it as well as the menu.
//
// Decisions: the animator flag is written only when the animator is
// initialised (it has a controller and was bound), so a plain panel object
// without a controller switches by visibility alone. The button-click sound
// of the menu comes with the menu scene.
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"

class MenuPanelManager : public engine::Behaviour {
public:
    static constexpr const char* AnimKey = "Open";

    engine::Ref<engine::Animator> FirstOpen;             // the panel opened first
    engine::Ref<engine::Animator> currentPanelAnimator;  // the panel open now

    // Nothing when `panel` is already open; else closes the open panel and
    // opens `panel` with "Open" set.
    void OpenPanel(engine::Animator* panel);
    // `panel` open already: closes it and goes back to FirstOpen, shown with
    // "Open" cleared. Otherwise closes the open panel and shows `panel` with
    // "Open" cleared.
    void SwitchPanel(engine::Animator* panel);
    engine::Animator* GetCurrentPanel() const { return currentPanelAnimator.get(); }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    // Opens FirstOpen when no panel is open yet, else the current one again.
    void Start() override;

private:
    void CloseCurrent();
    static void SetOpen(engine::Animator& panel, bool open);
};
