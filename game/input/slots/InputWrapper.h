// Where the input presets read their named axes and buttons: the mobile
// controls layer while `Mobile` is set (the input manager publishes it each
// frame), the platform input otherwise. Zoom, rotation and pan exist only on
// the mobile layer and give 0 elsewhere.
#pragma once

#include <string_view>

namespace Game::CameraInput {

class InputWrapper {
public:
    static inline bool Mobile = false;

    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetZoom(std::string_view name);
    static float GetRotation(std::string_view name);
    static float GetPan(std::string_view name);
};

}  // namespace Game::CameraInput
