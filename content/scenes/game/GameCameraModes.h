// The camera modes standing ready on the "Game" camera rig: one child object
// per small mode ("Dead", "FPS", "Debug", "Shop", "None", "LookAt", each with
// its tuning class), built switched off, and "CameraManager" with the
// registry, which would hand them the camera. The game never makes a mode
// current, so the player camera keeps the view.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kCameraManagerObject = "GameCamera/CameraManager";

// Adds the modes and the manager under `rig` (before the rig is woken).
void AddGameCameraModes(engine::GameObject& rig);

}  // namespace content
