// Null-safe object helpers of the camera tools: each does nothing (or gives
// false) for a missing object.
#pragma once

#include "engine/core/objects/GameObject.h"

namespace Game::CameraUtils {

class Debug {
public:
    // Enables or disables every mesh and skinned-mesh renderer under the object
    // (in inactive children too when `includeInactive`).
    static void SetVisible(engine::GameObject* object, bool status, bool includeInactive);
    // The object exists and is active itself.
    static bool IsActive(const engine::GameObject* object);
    static void SetActive(engine::GameObject* object, bool status);
    // At the end of the frame while an engine runs, at once otherwise. Shared
    // assets are never objects here, so `allowDestroyingAssets` changes nothing.
    static void Destroy(engine::Object* object, bool allowDestroyingAssets = false);
};

}  // namespace Game::CameraUtils
