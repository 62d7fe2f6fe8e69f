/*
 * Each read checks the Mobile flag at the moment of the call, so a change of the flag switches the
 * source from the next read on.
 */
#include "game/input/slots/InputWrapper.h"

#include "engine/input/Input.h"
#include "game/input/mobile/MobileControls.h"

namespace Game::CameraInput {

float InputWrapper::GetAxis(std::string_view name) {
    return Mobile ? MobileControls::Instance().GetAxis(name) : engine::Input::GetAxis(name);
}
bool InputWrapper::GetButton(std::string_view name) {
    return Mobile ? MobileControls::Instance().GetButton(name) : engine::Input::GetButton(name);
}
bool InputWrapper::GetButtonUp(std::string_view name) {
    return Mobile ? MobileControls::Instance().GetButtonUp(name) : engine::Input::GetButtonUp(name);
}
// With Mobile off the name is not looked at and the mobile layer is not asked for, so any name
// gives 0.
float InputWrapper::GetZoom(std::string_view name) { return Mobile ? MobileControls::Instance().GetZoom(name) : 0.f; }
float InputWrapper::GetRotation(std::string_view name) {
    return Mobile ? MobileControls::Instance().GetRotation(name) : 0.f;
}
float InputWrapper::GetPan(std::string_view name) { return Mobile ? MobileControls::Instance().GetPan(name) : 0.f; }

}  // namespace Game::CameraInput
