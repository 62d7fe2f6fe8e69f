// The game's way to the on-screen controls: the named virtual axes and
// buttons they publish ("Horizontal", "Jump", "Fire"...), and the switch of
// the control panel by vehicle kind or panel type.
//
// Decision: without a panel manager in the scene (a scene with no controls)
// the switches log once and do nothing.
#pragma once

#include <optional>
#include <string_view>

#include "game/input/panels/ControlsType.h"
#include "game/vehicles/car/VehicleType.h"

class Controls {
public:
    // 0 or false when no enabled control publishes the name.
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Car, Motorbike, Bicycle, Tank, Copter and Mech have a panel; every other
    // kind changes nothing.
    static std::optional<ControlsType> PanelOf(Game::Vehicle::VehicleType type);
    static void SetControlsByVehicle(Game::Vehicle::VehicleType type);
    static void SetControlsByType(ControlsType type);
    static void SetControlsSubPanel(ControlsType type, int index);
};
