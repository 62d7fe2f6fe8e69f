// The button beside the rotate pad that turns look into aim: while it is
// held the rotate pad is off, the aim pad on and the buttons named in
// InputButtons ("Aim", "Fire") pressed. Release, ResertLookControlsSwitcher
// and disabling switch back and release the buttons (a switch of panels
// while held must not leave the gun firing).
//
// When created it finds the touch pad under its parent and the aim pad and
// button handler on its own object, and switches itself off when one is missing.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/events/EventData.h"
#include "game/input/controls/ButtonHandler.h"
#include "game/input/controls/JoyPad.h"
#include "game/input/controls/TouchPad.h"
#include "game/input/slots/VirtualPublisher.h"

class LookControlsSwitcher : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    engine::Ref<::TouchPad> TouchPad;
    engine::Ref<::JoyPad> JoyPad;
    engine::Ref<::ButtonHandler> ButtonHandler;
    std::vector<std::string> InputButtons{"Aim", "Fire"};

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    // Aim on from code (no pointer: the aim pad is reset too).
    void SwitchToAim(const engine::PointerEventData* e);
    void ResertLookControlsSwitcher();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReleaseButtons();
    std::vector<VirtualButton> buttons_;
};
