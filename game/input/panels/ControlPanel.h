// A control panel: the on-screen controls of one way of moving, on one scene
// object. The panel manager shows one panel at a time and calls OnOpen and
// OnClose around the switch; each kind switches its own controls on and off
// (a switched-off control withdraws what it publishes).
//
// The kinds here: the character's (on foot, flying and the sub-panels of the
// character panel) and the car's. The vehicle panels with a get-out button
// are in VehicleControlPanels.h, the sub-panel switcher in SubPanelsController.h.
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "game/input/panels/ControlsType.h"

class JoyPad;
class Joystick;
class TouchPad;

class ControlPanel : public engine::Behaviour {
public:
    ::ControlsType ControlsType = ::ControlsType::None;  // which panel this is

    ::ControlsType GetPanelType() const { return ControlsType; }
    // The panel's animator (on its object), looked up on first use.
    engine::Animator* panelAnimator();

    virtual void OnOpen() {}
    virtual void OnClose() {}

private:
    engine::Ref<engine::Animator> panelAnimator_;
};

// A panel that lives inside another panel; the manager does not list it.
class SubPanel : public ControlPanel {};

// Aim pad off, rotate pad and move stick on (open); all three off (close).
void OpenCharacterControls(const engine::Ref<JoyPad>& aim, const engine::Ref<TouchPad>& rotate,
                           const engine::Ref<Joystick>& move);
void CloseCharacterControls(const engine::Ref<JoyPad>& aim, const engine::Ref<TouchPad>& rotate,
                            const engine::Ref<Joystick>& move);

// A panel (of kind `Base`) with the character's three controls.
template <class Base>
class WithCharacterControls : public Base {
public:
    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;

    void OnOpen() override { OpenCharacterControls(AimJoystick, RotatePad, MoveJoystick); }
    void OnClose() override { CloseCharacterControls(AimJoystick, RotatePad, MoveJoystick); }
};

class CharacterControlPanel : public WithCharacterControls<ControlPanel> {};
class CharacterFlyControlPanel : public CharacterControlPanel {};
class SubCharacterPanel : public WithCharacterControls<SubPanel> {};

// Works on every stick and pad below it, active or not.
class CarControlPanel : public ControlPanel {
public:
    void OnOpen() override { SetSticks(true); }
    void OnClose() override { SetSticks(false); }

private:
    void SetSticks(bool on);
};
