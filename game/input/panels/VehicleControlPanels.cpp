/*
 * Switches the vehicle panels' controls and times their get-out button. Opening schedules the
 * button through a call by name, and closing cancels that call and hides the button. The mech and
 * helicopter panels run the shared character-controls step before their own.
 */
#include "game/input/panels/VehicleControlPanels.h"

#include "engine/core/objects/Receivers.h"
#include "game/input/panels/ControlButtonManager.h"
#include "game/input/controls/Joystick.h"

namespace {

// Registering, scheduling and cancelling share this constant, because the delayed call is matched
// by name.
constexpr const char* kShowGetOut = "DefferedGetOutButtonActivate";

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* g = object.get()) g->SetActive(shown);
}

}  // namespace

// ---- the delayed get-out button ----

void GetOutButtonPanel::DeclareReceivers(engine::ReceiverTable& t) {
    ControlPanel::DeclareReceivers(t);
    t.Add(kShowGetOut, &GetOutButtonPanel::DefferedGetOutButtonActivate);
}

void GetOutButtonPanel::DefferedGetOutButtonActivate() { Show(GetOutButton, true); }

void GetOutButtonPanel::ShowGetOutAfter(float seconds) {
    // Cancelling first restarts the wait: a 5 s call repeated after 2 s shows the button once, at
    // 7 s.
    CancelInvoke(kShowGetOut);
    Invoke(kShowGetOut, seconds);
}

void GetOutButtonPanel::HideGetOut() {
    CancelInvoke(kShowGetOut);
    Show(GetOutButton, false);
}

// ---- bike and tank ----

void BikeControlPanel::SetControls(bool on) {
    for (const engine::Ref<Joystick>& j : Joysticks)
        if (Joystick* stick = j.get()) stick->SetEnabled(on);
    if (ControlButtonManager* m = ButtonManager.get()) m->SetEnabled(on);
}

void BikeControlPanel::OnOpen() {
    SetControls(true);
    ShowGetOutAfter(GetInAnimationLength);
}

void BikeControlPanel::OnClose() {
    SetControls(false);
    HideGetOut();
}

// ---- mech ----

void MechControlPanel::DeclareReceivers(engine::ReceiverTable& t) {
    // The parent's table holds the delayed show, so leaving this call out would lose it for the
    // mech.
    GetOutButtonPanel::DeclareReceivers(t);
    t.Add("EnableToSideRotationButtons", &MechControlPanel::EnableToSideRotationButtons);
}

void MechControlPanel::OnOpen() {
    WithCharacterControls::OnOpen();
    ShowGetOutAfter(GetInAnimationLength);
}

void MechControlPanel::OnClose() {
    WithCharacterControls::OnClose();
    HideGetOut();
    // OnOpen does not show the turn buttons, so after a close they stay hidden until
    // EnableToSideRotationButtons runs.
    Show(RotateLeft, false);
    Show(RotateRight, false);
}

void MechControlPanel::EnableToSideRotationButtons() {
    Show(RotateLeft, true);
    Show(RotateRight, true);
}

// ---- helicopter ----

void HelicopterControlPanel::OnOpen() {
    WithCharacterControls::OnOpen();
    // Hiding first covers a button that was already active, which would otherwise be visible
    // during the wait.
    HideGetOut();
    ShowGetOutAfter(kGetInAnimationLength);
}

void HelicopterControlPanel::OnClose() {
    WithCharacterControls::OnClose();
    HideGetOut();
}
