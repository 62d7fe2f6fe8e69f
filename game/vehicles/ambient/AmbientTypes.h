// The second traffic layer's enumerations and the text words its parts
// compare by equality. The layer is self-contained (cars on node paths,
// intersections, walkers on the navigation mesh) and lives in the global
// namespace; it shares nothing with the road-point traffic.
//
// Rules:
// - Direction words and road modes are compared as whole texts: "OneWay"
//   (a node's default) and "OnWay" (what an intersection writes for a one-way
//   road) are two values, and only "OnWay" makes a car one-way.
// - Speeds of the layer's cars are the body's speed in m/s x kCarSpeedUnit.
// - The layer draws its random numbers from a stream of its own
//   (AmbientRandom): its spawn attempts run every 2 s wherever the hero is,
//   and drawing them from the process-wide generator shifted every other
//   system's seeded draws (the bot, the traffic) in every scene that carries
//   the layer.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Random.h"

enum class VehicleStatusTraffic : int32_t { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3, ChasePlayer = 4 };
enum class TrafficMode : int32_t { Go = 1, Wait = 2, Stop = 3 };
enum class WayMove : int32_t { Center = 1, Right = 2, Left = 3 };
enum class GizmoShape : int32_t { Cube = 0, Sphere = 1 };

namespace AmbientWords {
inline constexpr std::string_view kNextPoint = "NextPoint";
inline constexpr std::string_view kPreviousPoint = "PreviousPoint";
inline constexpr std::string_view kTwoWay = "TwoWay";
inline constexpr std::string_view kOneWay = "OneWay";  // a node's default mode
inline constexpr std::string_view kOnWay = "OnWay";    // written by intersections for a one-way road

// "NextPoint" with "PreviousPoint" or the other way round.
inline bool Opposite(std::string_view a, std::string_view b) {
    return (a == kNextPoint && b == kPreviousPoint) || (a == kPreviousPoint && b == kNextPoint);
}
}  // namespace AmbientWords

inline constexpr float kCarSpeedUnit = 2.7f;  // the layer's car speed per m/s

const char* TrafficModeName(TrafficMode mode);

// The layer's own random stream (main thread); seeded 0 until InitState.
engine::Rng& AmbientRandom();
