// The traffic lights of the generated city: a light-group template (pole,
// red, yellow and green lamps, the two stop boxes of one street's incoming
// lanes held by red; red 10 s, yellow 3 s, green 10 s) placed by the lights
// generator on the builder's markers, two per crossing, one per street, so
// the crossing streets run opposite phases.
#pragma once

namespace engine {
class GameObject;
}

namespace content::city {

inline constexpr const char* kTrafficLightMarker = "TrafficLightWorkpiece";
inline constexpr const char* kTrafficLightGroupTemplate = "TrafficLightGroup";

// Places a light group on every marker under RootCity's scene, in the
// "Traffic Lights" container under `rootCity`; returns the number placed.
int GenerateCityTrafficLights(engine::GameObject& rootCity);

}  // namespace content::city
