/*
 * Passes named axis and button reads to the engine input, and panel switches to the scene's panel
 * manager. A vehicle kind is first mapped to a panel type by PanelOf and then takes the same path
 * as a switch by type. No state is kept here apart from the table of type names.
 */
#include "game/input/panels/Controls.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/input/panels/ControlsPanelManager.h"

using Game::Vehicle::VehicleType;

const char* ControlsTypeName(ControlsType type) {
    // Indexed by the enum's value, so the order must match ControlsType: Tank is 6 and kNames[6]
    // is "Tank". A new type needs its name at the same position.
    static constexpr const char* kNames[] = {"None", "Any",  "Character", "OnFoot", "OnFly",  "Car", "Tank",
                                             "Moto", "Bike", "Boat",      "Copter", "Plane", "Mech"};
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "?";
}

float Controls::GetAxis(std::string_view name) { return engine::Input::GetAxis(name); }
bool Controls::GetButton(std::string_view name) { return engine::Input::GetButton(name); }
bool Controls::GetButtonDown(std::string_view name) { return engine::Input::GetButtonDown(name); }
bool Controls::GetButtonUp(std::string_view name) { return engine::Input::GetButtonUp(name); }

std::optional<ControlsType> Controls::PanelOf(VehicleType type) {
    switch (type) {
        case VehicleType::Car: return ControlsType::Car;
        case VehicleType::Motorbike: return ControlsType::Moto;
        case VehicleType::Bicycle: return ControlsType::Bike;
        case VehicleType::Tank: return ControlsType::Tank;
        case VehicleType::Copter: return ControlsType::Copter;
        case VehicleType::Mech: return ControlsType::Mech;
        default: return std::nullopt;
    }
}

namespace {

// Looks the manager up on every call, so one that appears later is still found; null tells the
// caller to do nothing.
ControlsPanelManager* Manager() {
    ControlsPanelManager* m = ControlsPanelManager::TryInstance();
    if (!m) engine::Log::Once("Controls.NoManager", "No control panels in the scene; the controls stay as they are");
    return m;
}

}  // namespace

void Controls::SetControlsByVehicle(VehicleType type) {
    // A kind without a panel stops here, before the manager is looked up, so it does not cause the
    // missing-manager log either.
    if (std::optional<ControlsType> panel = PanelOf(type)) SetControlsByType(*panel);
}

void Controls::SetControlsByType(ControlsType type) {
    if (ControlsPanelManager* m = Manager()) m->SwitchPanel(type);
}

void Controls::SetControlsSubPanel(ControlsType type, int index) {
    if (ControlsPanelManager* m = Manager()) m->SwitchSubPanel(type, index);
}
