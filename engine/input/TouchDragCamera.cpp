/*
 * Follows one finger and publishes its movement as camera axes, checking each frame that the
 * finger is still down and unclaimed before it writes.
 */
#include "engine/input/TouchDragCamera.h"

#include "engine/input/InputSystem.h"

namespace engine {

void TouchDragCamera::Publish(const InputSystem& input, VirtualControls& controls) {
    if (finger_ >= 0) {
        const Touch* t = input.FindTouch(finger_);
        if (!t || IsTouchOver(t->phase) || input.IsPointerClaimed(finger_)) Withdraw(controls);
    }
    // Also runs right after a withdrawal, so another finger can take over in the same frame.
    if (finger_ < 0) {
        for (const Touch& t : input.touches()) {
            if (IsTouchOver(t.phase) || input.IsPointerClaimed(t.fingerId)) continue;
            finger_ = t.fingerId;
            x_ = controls.RegisterAxis("Mouse X", kOwner);
            y_ = controls.RegisterAxis("Mouse Y", kOwner);
            break;
        }
    }
    if (finger_ < 0) return;
    Vec2 delta = input.FindTouch(finger_)->deltaPosition;
    controls.SetAxis(x_, delta.x * sensitivity);
    controls.SetAxis(y_, delta.y * sensitivity);
}

void TouchDragCamera::Withdraw(VirtualControls& controls) {
    // Empty handles are skipped, so calling this with no finger followed changes nothing.
    if (x_) controls.Unregister(x_);
    if (y_) controls.Unregister(y_);
    x_ = y_ = {};
    finger_ = -1;
}

}  // namespace engine
