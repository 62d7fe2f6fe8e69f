// The city's traffic: the traffic manager's cars and drivers (civil cars
// with a traffic driver, police lists for one and two stars, transformer
// cars), the spawn-spot layers, the maxima (12 cars, 20 pedestrians), the
// police and transformer cooldowns, civilian weight markers with mixes of
// stand-in pedestrians, and the traffic settings panel (hidden) whose
// density slider (0 to 20 whole, starting at the car maximum) sets both
// maxima.
#pragma once

#include "content/city/CityLayout.h"
#include "content/templates/vehicles/CarDrivers.h"  // the traffic driver and police autopilot templates

namespace Game::Traffic {
class TrafficManager;
}

namespace content {

inline constexpr const char* kTransformerAutopilotTemplate = "TransformerAutopilot";
inline constexpr const char* kTrafficSettingsPanel = "TrafficSettingsPanel";
inline constexpr const char* kTrafficDensitySlider = "TrafficSettingsPanel/Panel/DensitySlider";
inline constexpr const char* kPedestrianTemplates[] = {"PedestrianA", "PedestrianB", "PedestrianC"};

void AddGameTraffic(Game::Traffic::TrafficManager& traffic, const city::CityLayout& layout);

}  // namespace content
