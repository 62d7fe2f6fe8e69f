// The second traffic layer's cars: a box body on "BigDynamic" tagged
// "Vehicle" with a trigger round it, four wheel pivots (the car makes its
// wheel colliders at them when it starts), a nose point the driver's rays
// start from, head, brake and reverse lights, the engine, crash, horn, nitro
// and brake-squeal sources (data/Audio/ambient_car_*.json), the driver
// (AIVehicle, status AI) and the car (VehicleControlTraffic) with their
// defaults, and the despawner of a car.
#pragma once

#include <array>
#include <cstdint>

namespace content {

struct AmbientCarTuning {
    static constexpr float kMass = 1500.f;  // kg
    static constexpr float kWidth = 1.8f;   // m
    static constexpr float kHeight = 0.8f;
    static constexpr float kLength = 4.2f;
    static constexpr float kTrack = 1.6f;
    static constexpr float kWheelBase = 2.7f;
    static constexpr float kWheelHeight = -0.25f;  // m, wheel centres below the body's origin
    static constexpr float kNoseHeight = 0.1f;     // m, the rays' height above the origin
};

inline constexpr std::array<const char*, 4> kAmbientCarTemplates = {"AmbientCarRed", "AmbientCarBlue",
                                                                    "AmbientCarWhite", "AmbientCarGreen"};

// The layers the cars' rays meet: vehicles, people, the hero and buildings.
uint32_t AmbientCarRayMask();

// Registers the four car templates (once).
void RegisterAmbientCarTemplates();

}  // namespace content
