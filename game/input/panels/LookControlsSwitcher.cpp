/*
 * Swaps a touch pad for an aim pad while a pointer is held on this object, and presses a set of
 * named virtual buttons for the same time. Pointer down goes to SwitchToAim; pointer up and the
 * bound call go to ResertLookControlsSwitcher, which restores the touch pad. Disabling the
 * component withdraws the buttons as well.
 */
#include "game/input/panels/LookControlsSwitcher.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"

void LookControlsSwitcher::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("ResertLookControlsSwitcher", &LookControlsSwitcher::ResertLookControlsSwitcher);
}

void LookControlsSwitcher::Awake() {
    if (!TouchPad.get()) {
        // The search starts at the parent so that a pad beside this object is found, even an
        // inactive one.
        engine::GameObject* parent = gameObject().parent();
        if (parent) TouchPad = engine::Ref<::TouchPad>(parent->GetComponentInChildren<::TouchPad>(true));
    }
    if (!JoyPad.get()) JoyPad = engine::Ref<::JoyPad>(GetComponent<::JoyPad>());
    if (!ButtonHandler.get()) ButtonHandler = engine::Ref<::ButtonHandler>(GetComponent<::ButtonHandler>());
    if (!TouchPad.get() || !JoyPad.get() || !ButtonHandler.get()) {
        engine::Log::Warning("Look switcher \"{}\" lacks its touch pad, aim pad or button; it stays off",
                             gameObject().name);
        SetEnabled(false);
    }
}

void LookControlsSwitcher::OnEnable() {
    if (::JoyPad* pad = JoyPad.get()) pad->Reset();
}

void LookControlsSwitcher::OnDisable() { ReleaseButtons(); }

void LookControlsSwitcher::OnPointerDown(engine::PointerEventData& e) { SwitchToAim(&e); }
void LookControlsSwitcher::OnPointerUp(engine::PointerEventData&) { ResertLookControlsSwitcher(); }

void LookControlsSwitcher::SwitchToAim(const engine::PointerEventData* e) {
    // Also makes a switcher that Awake turned off ignore presses.
    if (!isActiveAndEnabled()) return;
    if (::TouchPad* pad = TouchPad.get()) pad->SetEnabled(false);
    if (::JoyPad* pad = JoyPad.get()) {
        pad->SetEnabled(true);
        // Without a pointer event the pad is reset; with one its state is left as it is.
        if (!e) pad->Reset();
    }
    // Buttons pair with names by index, and resizing on each press follows changes to
    // InputButtons.
    buttons_.resize(InputButtons.size());
    for (size_t i = 0; i < InputButtons.size(); ++i) {
        buttons_[i].Publish(InputButtons[i], *this);
        buttons_[i].Press();
    }
}

void LookControlsSwitcher::ResertLookControlsSwitcher() {
    if (::JoyPad* pad = JoyPad.get()) {
        pad->SetEnabled(false);
        pad->Reset();
    }
    if (::TouchPad* pad = TouchPad.get()) pad->SetEnabled(true);
    ReleaseButtons();
}

void LookControlsSwitcher::ReleaseButtons() {
    // The entries stay in the list; the next press publishes them again.
    for (VirtualButton& b : buttons_) b.Withdraw();
}
