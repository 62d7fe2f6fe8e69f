/*
 * Enables and disables the touch controls as their panels open and close. Both character panels
 * pass their references to the same pair of free functions, so they follow one rule, while the car
 * panel searches its children for sticks and pads.
 */
#include "game/input/ControlPanel.h"

#include "engine/core/GameObject.h"
#include "game/input/JoyPad.h"
#include "game/input/Joystick.h"
#include "game/input/TouchPad.h"

// Looked up on first use and again whenever the stored reference is empty; the result can still be
// null if the object has no animator.
engine::Animator* ControlPanel::panelAnimator() {
    if (!panelAnimator_.get()) panelAnimator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    return panelAnimator_.get();
}

namespace {

// Lets a panel leave a control unset.
void Switch(engine::Behaviour* control, bool on) {
    if (control) control->SetEnabled(on);
}

}  // namespace

void OpenCharacterControls(JoyPad* aim, TouchPad* rotate, Joystick* move) {
    // The aim pad goes off on opening as well, so a pad left on earlier doesn't carry over.
    Switch(aim, false);
    Switch(rotate, true);
    Switch(move, true);
}

void CloseCharacterControls(JoyPad* aim, TouchPad* rotate, Joystick* move) {
    Switch(aim, false);
    Switch(rotate, false);
    Switch(move, false);
}

void CharacterControlPanel::OnOpen() { OpenCharacterControls(AimJoystick.get(), RotatePad.get(), MoveJoystick.get()); }
void CharacterControlPanel::OnClose() {
    CloseCharacterControls(AimJoystick.get(), RotatePad.get(), MoveJoystick.get());
}
void SubCharacterPanel::OnOpen() { OpenCharacterControls(AimJoystick.get(), RotatePad.get(), MoveJoystick.get()); }
void SubCharacterPanel::OnClose() { CloseCharacterControls(AimJoystick.get(), RotatePad.get(), MoveJoystick.get()); }

void CarControlPanel::SetSticks(bool on) {
    for (Joystick* j : gameObject().GetComponentsInChildren<Joystick>(true)) j->SetEnabled(on);
    for (JoyPad* p : gameObject().GetComponentsInChildren<JoyPad>(true)) p->SetEnabled(on);
}
