// The city's traffic: the traffic manager's cars and drivers (civil cars
// with a traffic driver, police lists for one and two stars, transformer
// cars), the spawn-spot layers, the maxima (12 cars, 20 pedestrians), the
// police and transformer cooldowns, and civilian weight markers with mixes
// of stand-in pedestrians.
#pragma once

#include "content/city/CityLayout.h"
#include "content/templates/CarDrivers.h"  // the traffic driver and police autopilot templates

namespace Game::Traffic {
class TrafficManager;
}

namespace content {

inline constexpr const char* kTransformerAutopilotTemplate = "TransformerAutopilot";
inline constexpr const char* kPedestrianTemplates[] = {"PedestrianA", "PedestrianB", "PedestrianC"};

void AddGameTraffic(Game::Traffic::TrafficManager& traffic, const city::CityLayout& layout);

}  // namespace content
