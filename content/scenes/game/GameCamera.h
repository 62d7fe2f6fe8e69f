// The player camera of the "Game" scene, "GameCamera": the rig with the
// PlayerCamera and, while the camera has no target yet, the city glide
// driving it round the streets by the first quest's start; its pivot (first
// child) carrying the one camera tagged "MainCamera"; and "CameraInput" with
// the input manager and the third-person preset; then the camera modes with
// their manager, switched off (GameCameraModes.h).
#pragma once

#include <vector>

#include "engine/math/Vector.h"

class PlayerCamera;

namespace content {

namespace city {
struct CityLayout;
}

inline constexpr const char* kGameCameraObject = "GameCamera";
inline constexpr const char* kMainCameraObject = "GameCamera/Pivot/Main Camera";

// The seven states' tuning, by CameraTransition, and the blend rate.
inline constexpr float kCameraTransitionSpeed = 3.f;  // per second

// The rig alone (no glide), active, at the origin.
PlayerCamera& BuildPlayerCameraRig(engine::Color background);

// The loop of streets the camera glides round before a hero is set.
std::vector<engine::Vec3> GlideCorners(const city::CityLayout& layout);

// The rig with the glide, placed at the loop's start.
PlayerCamera& BuildGameCamera(const city::CityLayout& layout, engine::Color background);

}  // namespace content
