/*
 * Forwards the static input calls to the current InputSystem, looking it up afresh on each call
 * and giving a neutral value when there is none. Touch, mouse and key reads go to the system
 * itself, while named axes and buttons go through its controls registry. No pointer is cached, so
 * a change of current system takes effect at the next call.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// Returns a const pointer, which keeps the queries below from changing the system;
// SetPointerLocked needs a mutable one and calls Current() itself.
const InputSystem* Sys() { return InputSystem::Current(); }
}  // namespace

int Input::touchCount() { return Sys() ? Sys()->touchCount() : 0; }
Touch Input::GetTouch(int index) { return Sys() ? Sys()->GetTouch(index) : Touch{}; }
// Copies the list, so the result stays as it was when the next frame changes the touches.
std::vector<Touch> Input::touches() { return Sys() ? Sys()->touches() : std::vector<Touch>{}; }
bool Input::touchSupported() { return Sys() && Sys()->touchSupported(); }

Vec2 Input::mousePosition() { return Sys() ? Sys()->mousePosition() : Vec2{}; }
Vec2 Input::mouseDelta() { return Sys() ? Sys()->mouseDelta() : Vec2{}; }
Vec2 Input::mouseScrollDelta() { return Sys() ? Sys()->mouseScrollDelta() : Vec2{}; }
bool Input::GetMouseButton(int button) { return Sys() && Sys()->GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return Sys() && Sys()->GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return Sys() && Sys()->GetMouseButtonUp(button); }

bool Input::GetKey(KeyCode key) { return Sys() && Sys()->GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return Sys() && Sys()->GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return Sys() && Sys()->GetKeyUp(key); }
bool Input::anyKey() { return Sys() && Sys()->anyKey(); }
bool Input::anyKeyDown() { return Sys() && Sys()->anyKeyDown(); }

float Input::GetAxis(std::string_view name) { return Sys() ? Sys()->controls().GetAxis(name) : 0.f; }
float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }
bool Input::GetButton(std::string_view name) { return Sys() && Sys()->controls().GetButton(name); }
bool Input::GetButtonDown(std::string_view name) { return Sys() && Sys()->controls().GetButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return Sys() && Sys()->controls().GetButtonUp(name); }

bool Input::pointerLocked() { return Sys() && Sys()->pointerLocked(); }
// With no current system the request is dropped, not remembered for a later one.
void Input::SetPointerLocked(bool locked) {
    if (InputSystem* s = InputSystem::Current()) s->SetPointerLocked(locked);
}

bool Input::IsPointerClaimed(int pointerId) { return Sys() && Sys()->IsPointerClaimed(pointerId); }

}  // namespace engine
