// The touch button: its named virtual button is pressed while a pointer
// holds it, and its down and up run their bound calls (the accelerate and
// brake buttons bind ControlButtonManager.SetAxis). Disabling releases and
// withdraws the button.
#pragma once

#include <string>

#include "engine/ui/events/EventData.h"
#include "engine/ui/events/UiEvent.h"
#include "game/input/slots/VirtualPublisher.h"

class ButtonHandler : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string Name;  // the virtual button; empty: only the bound calls
    engine::UiEvent<> onDown;
    engine::UiEvent<> onUp;

    ButtonHandler() = default;
    ButtonHandler(const ButtonHandler& o) : Behaviour(o), Name(o.Name), onDown(o.onDown), onUp(o.onUp) {}

    bool pressed() const { return button_.pressed(); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    // The same from code or a binding.
    void SetDownState();
    void SetUpState();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
    void OnDisable() override { button_.Withdraw(); }

private:
    VirtualButton button_;
};
