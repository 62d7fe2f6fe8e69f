/*
 * Pointer events and named receivers meet in the same two methods, so both change the virtual
 * button and run the bound calls alike.
 */
#include "game/input/controls/ButtonHandler.h"

void ButtonHandler::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("SetDownState", &ButtonHandler::SetDownState);
    t.Add("SetUpState", &ButtonHandler::SetUpState);
}

void ButtonHandler::OnEnable() {
    if (!Name.empty()) button_.Publish(Name, *this);
}

void ButtonHandler::OnPointerDown(engine::PointerEventData&) { SetDownState(); }
void ButtonHandler::OnPointerUp(engine::PointerEventData&) { SetUpState(); }

void ButtonHandler::SetDownState() {
    // The state changes first, so a bound call already finds the button pressed.
    button_.Press();
    onDown.Invoke();
}

void ButtonHandler::SetUpState() {
    button_.Release();
    onUp.Invoke();
}
