// The "Game" scene's camera zones ("CameraZones"): on the open square nearest
// the hero's start, "ShakeSquare", a trigger box that shakes the camera each
// time the hero walks in (again after it has left). The boxes are on the
// AmbiantSound layer, the trigger layer that meets only the hero's and that
// the camera's line of sight ignores.
#pragma once

#include "engine/math/Vector.h"

class CameraEvent;

namespace content {

namespace city {
struct CityLayout;
}

inline constexpr const char* kCameraZonesObject = "CameraZones";
inline constexpr const char* kShakeSquareObject = "CameraZones/ShakeSquare";
inline constexpr float kShakeSquareSize = 12.f;   // m, each side
inline constexpr float kShakeSquareHeight = 6.f;  // m

// Adds the zones, the square's the nearest to `near`; returns the square's
// (null when the city has no square).
CameraEvent* AddGameCameraZones(const city::CityLayout& layout, engine::Vec3 near);

}  // namespace content
