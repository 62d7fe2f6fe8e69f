// The drawn touch-controls layer the presets can read instead of the
// platform input. So far an empty layer: it holds no controls, so every axis
// reads 0 and every button is up. It lives under the camera root as
// "MobileControls".
#pragma once

#include <string_view>

#include "engine/core/objects/Component.h"

namespace Game::CameraInput {

class MobileControls : public engine::Behaviour {
public:
    // The scene's layer, found or created under the camera root.
    static MobileControls& Instance();

    float GetAxis(std::string_view) const { return 0.f; }
    bool GetButton(std::string_view) const { return false; }
    bool GetButtonDown(std::string_view) const { return false; }
    bool GetButtonUp(std::string_view) const { return false; }
    float GetZoom(std::string_view) const { return 0.f; }
    float GetRotation(std::string_view) const { return 0.f; }
    float GetPan(std::string_view) const { return 0.f; }
};

}  // namespace Game::CameraInput
