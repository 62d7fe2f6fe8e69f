/*
 * Fills the slots for the other views from InputWrapper, the mouse and the keyboard. FPSInput
 * writes its slots on each update, zeros and false included, while the orbit and point-and-click
 * presets skip controls at rest, so those slots stay not Valid once the manager has cleared the
 * flags. CustomInput is driven the other way: its setters write straight into the manager's array
 * whenever they are called. The filters and the double-click timer are kept in the preset between
 * updates.
 */
#include "game/input/slots/GameInputPresets.h"

#include <limits>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/camera/CursorLocking.h"
#include "game/input/slots/InputManager.h"
#include "game/input/slots/InputWrapper.h"

namespace Game::CameraInput {

using engine::Vec2;

namespace {

// This is the smallest positive float, so comparing a square with it is a test for zero and not a
// dead zone. A value as small as 1e-30 still counts as rest, because its square underflows to 0.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

Vec2 RightStick() { return {InputWrapper::GetAxis("Horizontal_R"), InputWrapper::GetAxis("Vertical_R")}; }
Vec2 MouseAxes() { return {InputWrapper::GetAxis("Mouse X"), InputWrapper::GetAxis("Mouse Y")}; }
Vec2 MoveStick() { return {InputWrapper::GetAxis("Horizontal"), InputWrapper::GetAxis("Vertical")}; }

// Writes a value only when its size is not below the smallest float.
void SetIfMoved(InputArray& inputs, InputType type, Vec2 v) {
    // Skipping the write leaves Valid as it was, which lets a reader tell no input from a stored
    // value.
    if (v.sqrMagnitude() >= kTiny) GameInput::SetInput(inputs, type, v);
}
void SetIfMoved(InputArray& inputs, InputType type, float v) {
    if (v * v >= kTiny) GameInput::SetInput(inputs, type, v);
}

// A middle click within the double-click timeout of the previous one.
bool MiddleDoubleClick(float& sinceLast) {
    // The time is added before the click test, so this has to run on frames without a click as
    // well. With a timeout of 0.3 s, clicks at 1.0 s and 1.2 s make a double click; a third at 1.4
    // s makes another, being measured from the second.
    sinceLast += float(engine::Time::deltaTime());
    if (!engine::Input::GetMouseButtonDown(2)) return false;
    const bool twice = sinceLast < InputManager::DoubleClickTimeout;
    sinceLast = 0.f;
    return twice;
}

}  // namespace

void FPSInput::UpdateInput(InputArray& inputs) {
    Vec2 rotate = RightStick();
    // The mouse replaces the stick and is not added to it, and only while the cursor is locked.
    if (rotate.sqrMagnitude() < kTiny && CameraUtils::CursorLocking::IsLocked()) rotate = MouseAxes();
    SetInput(inputs, InputType::Rotate, rotate);
    padFilter.AddSample(MoveStick());
    SetInput(inputs, InputType::Move, padFilter.value);
    // Aim and Fire may come from an axis or a button; an axis counts from above one half, so 0.4
    // is up and 0.6 is down.
    SetInput(inputs, InputType::Aim,
             AlwaysAim || InputWrapper::GetAxis("Aim") > 0.5f || InputWrapper::GetButton("Aim"));
    SetInput(inputs, InputType::Fire, InputWrapper::GetAxis("Fire") > 0.5f || InputWrapper::GetButton("Fire"));
    SetInput(inputs, InputType::Crouch, engine::Input::GetKey(engine::KeyCode::C) || InputWrapper::GetButton("Crouch"));
    SetInput(inputs, InputType::Walk, InputWrapper::GetButton("Walk"));
    SetInput(inputs, InputType::Jump, InputWrapper::GetButton("Jump"));
    SetInput(inputs, InputType::Sprint, InputWrapper::GetButton("Sprint"));
}

void OrbitInput::UpdateInput(InputArray& inputs) {
    // TryInstance reads the setting without creating a manager; when there is none, filtering is
    // on.
    const bool filter = InputManager::TryInstance() ? InputManager::TryInstance()->FilterInput : true;
    if (InputWrapper::Mobile) {
        const float pan = InputWrapper::GetPan("Pan");
        // Pan takes precedence: zoom is read only while pan is zero, so one update does not write
        // both.
        if (pan * pan >= kTiny)
            SetInput(inputs, InputType::Pan, Vec2{pan, 0.f});
        else
            SetIfMoved(inputs, InputType::Zoom, InputWrapper::GetZoom("Zoom"));
        const float twist = InputWrapper::GetRotation("Rotate");
        SetIfMoved(inputs, InputType::Rotate, twist * twist >= kTiny ? Vec2{twist, 0.f} : RightStick());
        // The touch branch ends here, so it writes neither Reset nor Move and gives `padFilter` no
        // sample.
        return;
    }
    if (InputWrapper::GetButton("Pan")) {
        mouseFilter.AddSample(engine::Input::mousePosition());
        SetIfMoved(inputs, InputType::Pan, filter ? mouseFilter.value : engine::Input::mousePosition());
    }
    SetIfMoved(inputs, InputType::Zoom, InputWrapper::GetAxis("Mouse ScrollWheel"));
    Vec2 rotate = RightStick();
    if (rotate.sqrMagnitude() < kTiny && engine::Input::GetMouseButton(1)) rotate = MouseAxes();
    SetIfMoved(inputs, InputType::Rotate, rotate);
    const bool reset = engine::Input::GetKeyDown(engine::KeyCode::R) || MiddleDoubleClick(doubleClickTimeout);
    // Reset is written only when true; otherwise the slot is left alone.
    if (reset) SetInput(inputs, InputType::Reset, true);
    padFilter.AddSample(MoveStick());
    SetIfMoved(inputs, InputType::Move, padFilter.value);
}

void PointAndClickInput::UpdateInput(InputArray& inputs) {
    padFilter.AddSample(MoveStick());
    SetIfMoved(inputs, InputType::Move, padFilter.value);
    Vec2 rotate = RightStick();
    if (rotate.sqrMagnitude() < kTiny && InputWrapper::GetButton("RotatePan")) rotate = MouseAxes();
    // The buttons add to the stick or mouse: a stick at 0.5 with RotateRight gives 1.5, and both
    // buttons together cancel out.
    if (InputWrapper::GetButton("RotateLeft")) rotate.x -= 1.f;
    if (InputWrapper::GetButton("RotateRight")) rotate.x += 1.f;
    SetIfMoved(inputs, InputType::Rotate, rotate);
    // The wheel is added to the buttons: ZoomIn with a wheel reading of 0.1 gives 1.1, and with
    // both buttons down only the wheel is left.
    const float zoom = (InputWrapper::GetButton("ZoomIn") ? 1.f : 0.f) - (InputWrapper::GetButton("ZoomOut") ? 1.f : 0.f) +
                       InputWrapper::GetAxis("Mouse ScrollWheel");
    SetIfMoved(inputs, InputType::Zoom, zoom);
    if (InputWrapper::GetButton("Waypoint")) {
        auto [found, point] = FindWaypointPosition(engine::Input::mousePosition());
        if (found) SetInput(inputs, InputType::WaypointPos, point);
    }
    if (MiddleDoubleClick(doubleClickTimeout)) SetInput(inputs, InputType::Reset, true);
}

void CustomInput::Write(InputType type, InputValue value) {
    // Instance creates the manager when there is none, so a setter may be the first to use it.
    // While this preset is current its flags are not cleared each frame, so a value stays Valid
    // until it is written over.
    Input& in = InputManager::Instance().GetInputArray()[static_cast<int>(type)];
    in.Value = std::move(value);
    in.Valid = true;
}

void CustomInput::OnWaypoint(Vec2 screenPoint) {
    auto [found, point] = FindWaypointPosition(screenPoint);
    if (found) Write(InputType::WaypointPos, point);
}

}  // namespace Game::CameraInput
