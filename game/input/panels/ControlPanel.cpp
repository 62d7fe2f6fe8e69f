/*
 * Switches a panel's controls by enabling or disabling the components, leaving the active state of
 * their game objects alone. The character functions are defined here because the header only
 * forward-declares the control types.
 */
#include "game/input/panels/ControlPanel.h"

#include "engine/core/objects/GameObject.h"
#include "game/input/controls/JoyPad.h"
#include "game/input/controls/Joystick.h"
#include "game/input/controls/TouchPad.h"

engine::Animator* ControlPanel::panelAnimator() {
    // A failed lookup is not remembered, so a panel without an animator searches again on the next
    // call.
    if (!panelAnimator_.get()) panelAnimator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    return panelAnimator_.get();
}

namespace {

void Switch(engine::Behaviour* control, bool on) {
    // A null control is skipped, so a panel may leave some of its controls unset.
    if (control) control->SetEnabled(on);
}

}  // namespace

void OpenCharacterControls(const engine::Ref<JoyPad>& aim, const engine::Ref<TouchPad>& rotate,
                           const engine::Ref<Joystick>& move) {
    Switch(aim.get(), false);
    Switch(rotate.get(), true);
    Switch(move.get(), true);
}

void CloseCharacterControls(const engine::Ref<JoyPad>& aim, const engine::Ref<TouchPad>& rotate,
                            const engine::Ref<Joystick>& move) {
    Switch(aim.get(), false);
    Switch(rotate.get(), false);
    Switch(move.get(), false);
}


void CarControlPanel::SetSticks(bool on) {
    for (Joystick* j : gameObject().GetComponentsInChildren<Joystick>(true)) j->SetEnabled(on);
    for (JoyPad* p : gameObject().GetComponentsInChildren<JoyPad>(true)) p->SetEnabled(on);
}
