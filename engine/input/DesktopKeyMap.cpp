/*
 * Turns keyboard and mouse state into named virtual controls. The constructor picks the table rows
 * that apply and groups them by control name, so several keys can drive one control. Publish is
 * the per-frame step: it combines a control's rows, registers the control while one of them is
 * held, and unregisters it once none is. The handle and pressed flag kept for each control carry
 * that state from one call to the next, and Withdraw drops it all.
 */
#include "engine/input/DesktopKeyMap.h"

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace engine {

namespace {

using K = KeyCode;
using B = BindingKind;

// The -1 stands for no mouse button, as a key row is read through its key alone.
constexpr KeyBinding Key(KeyCode key, std::string_view control, BindingKind kind = B::Button) {
    return {BindingSource::Key, key, -1, control, kind, false};
}
constexpr KeyBinding Mouse(MouseButton button, std::string_view control) {
    return {BindingSource::MouseButton, K::None, static_cast<int>(button), control, B::Button, false};
}
// The button stored here is not a trigger but a gate: RowHeld lets the motion through only while
// it is down or the pointer is locked.
constexpr KeyBinding Drag(BindingSource axis, MouseButton held, std::string_view control) {
    return {axis, K::None, static_cast<int>(held), control, B::Motion, false};
}
constexpr KeyBinding DebugKey(KeyCode key, std::string_view control) {
    return {BindingSource::Key, key, -1, control, B::Button, true};
}

// The whole desktop layout. Ctrl is left free: with the left button it adds
// the mirrored pinch finger.
constexpr KeyBinding kTable[] = {
    // movement (the move stick)
    Key(K::W, "Vertical", B::AxisPlus),
    Key(K::UpArrow, "Vertical", B::AxisPlus),
    Key(K::S, "Vertical", B::AxisMinus),
    Key(K::DownArrow, "Vertical", B::AxisMinus),
    Key(K::D, "Horizontal", B::AxisPlus),
    Key(K::RightArrow, "Horizontal", B::AxisPlus),
    Key(K::A, "Horizontal", B::AxisMinus),
    Key(K::LeftArrow, "Horizontal", B::AxisMinus),
    // camera: right-drag (or any movement under pointer lock)
    Drag(BindingSource::MouseMotionX, MouseButton::Right, "Mouse X"),
    Drag(BindingSource::MouseMotionY, MouseButton::Right, "Mouse Y"),
    // vehicles
    Key(K::PageUp, "Vertical_Heli", B::AxisPlus),
    Key(K::PageDown, "Vertical_Heli", B::AxisMinus),
    Key(K::Home, "Lean", B::AxisPlus),
    Key(K::End, "Lean", B::AxisMinus),
    Key(K::Comma, "TurnLeft"),
    Key(K::Period, "TurnRight"),
    Key(K::Equals, "Radio", B::AxisPlus),
    Key(K::Minus, "Radio", B::AxisMinus),
    // the hero's buttons
    Key(K::Space, "Jump"),
    Mouse(MouseButton::Left, "Fire"),
    Mouse(MouseButton::Middle, "Fire2"),
    Key(K::R, "Fire2"),
    Key(K::LeftShift, "Sprint"),
    Key(K::RightShift, "Sprint"),
    Key(K::C, "Crouch"),
    Key(K::G, "Walk"),
    Key(K::V, "Aim"),
    Key(K::F, "Fly"),
    Key(K::B, "JumpFly"),
    Key(K::Q, "ShootRope"),
    Key(K::E, "Swing"),
    Key(K::Z, "InstantSnap"),
    Key(K::X, "Dodge"),
    Key(K::T, "Action"),
    Key(K::H, "SuperKick"),
    Key(K::J, "Jab"),    // the arm melee slot
    Key(K::K, "Cross"),  // the foot melee slot
    Key(K::Alpha1, "Laser"),
    Key(K::Alpha2, "Flame"),
    Key(K::Alpha3, "Webthrow"),
    Key(K::Alpha4, "Ballonthrow"),
    Key(K::Alpha5, "Bubblethrow"),
    Key(K::Alpha6, "SpecialJump"),
    Key(K::Backspace, "Reset"),
    // development builds only
    DebugKey(K::F1, "DebugOverlay"),
    DebugKey(K::F2, "DebugCheats"),
    DebugKey(K::F3, "DebugCamera"),
};

// The left button is the mouse's pointer (touch 0 without a touch screen);
// once the UI has claimed that pointer the game's binding must not see it.
bool UiHasMouse(const KeyBinding& row, const InputSystem& input) {
    // Only rows for the left button are affected; the middle and right buttons ignore UI claims.
    // With a negative pointer id there is nothing to ask about, so the binding stays live.
    int pointer = input.mousePointerId();
    return row.mouseButton == static_cast<int>(MouseButton::Left) && pointer >= 0 && input.IsPointerClaimed(pointer);
}

}  // namespace

std::span<const KeyBinding> DesktopKeyMap::Table() { return kTable; }

// Debug rows are dropped first, because the controls store indices into rows_ and those must not
// shift afterwards. The four "Vertical" rows end up as one control with rows 0 to 3. Whether a
// control is a button is decided by its first row, so rows that share a name must agree on that.
DesktopKeyMap::DesktopKeyMap(bool development, float sensitivity) : mouseSensitivity(sensitivity) {
    for (const KeyBinding& row : kTable)
        if (development || !row.development) rows_.push_back(row);
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto it = std::find_if(controls_.begin(), controls_.end(),
                               [&](const Control& c) { return c.name == rows_[i].control; });
        if (it == controls_.end()) {
            controls_.push_back({rows_[i].control, rows_[i].kind == B::Button, {}, {}, false});
            // push_back may move the vector's storage, so the iterator is taken again.
            it = controls_.end() - 1;
        }
        it->rows.push_back(i);
    }
}

bool DesktopKeyMap::RowHeld(const KeyBinding& row, const InputSystem& input) const {
    switch (row.source) {
        case BindingSource::Key:
            return input.GetKey(row.key);
        case BindingSource::MouseButton:
            // If the UI claims the pointer while the button is down, the row stops counting as
            // held and Publish lets the control go.
            return !UiHasMouse(row, input) && input.GetMouseButton(row.mouseButton);
        case BindingSource::MouseMotionX:
        case BindingSource::MouseMotionY:
            // Counts as held even when the mouse is still, so the look axis stays registered and
            // reads 0 between movements.
            return input.pointerLocked() || input.GetMouseButton(row.mouseButton);
    }
    return false;
}

// Catches a press that was already released by the time of the call, when RowHeld is false. Motion
// rows have no such event.
bool DesktopKeyMap::RowTapped(const KeyBinding& row, const InputSystem& input) const {
    switch (row.source) {
        case BindingSource::Key:
            return input.GetKeyDown(row.key);
        case BindingSource::MouseButton:
            return !UiHasMouse(row, input) && input.GetMouseButtonDown(row.mouseButton);
        default:
            return false;
    }
}

// Meant to run once per frame, after the input state is updated, since it reads that frame's
// key-down events and mouse delta. An idle control is unregistered instead of being set to 0,
// which leaves the name to other sources.
void DesktopKeyMap::Publish(const InputSystem& input, VirtualControls& controls) {
    for (Control& c : controls_) {
        bool held = false, tapped = false;
        float value = 0.f;
        // Rows add up: W with S gives 0, yet the axis counts as held and is published at 0. W with
        // UpArrow gives 2, which is clamped to 1 below.
        for (size_t i : c.rows) {
            const KeyBinding& row = rows_[i];
            if (!RowHeld(row, input)) {
                // Only buttons: a tapped axis key would write 0 over a stick for a frame.
                tapped = tapped || (c.button && RowTapped(row, input));
                continue;
            }
            held = true;
            if (row.kind == B::AxisPlus) value += 1.f;
            if (row.kind == B::AxisMinus) value -= 1.f;
            if (row.source == BindingSource::MouseMotionX) value += input.mouseDelta().x * mouseSensitivity;
            if (row.source == BindingSource::MouseMotionY) value += input.mouseDelta().y * mouseSensitivity;
        }

        // Reached on every idle frame; the handle test makes the unregistering happen only on the
        // first one.
        if (!held && !tapped) {
            if (c.handle) controls.Unregister(c.handle);
            c.handle = {};
            c.pressed = false;
            continue;
        }
        if (!c.handle) c.handle = c.button ? controls.RegisterButton(c.name, kOwner) : controls.RegisterAxis(c.name, kOwner);
        if (!c.button) {
            // Only key axes are limited to -1..1. Mouse motion passes unclamped: a delta of 30 at
            // a sensitivity of 0.1 gives 3.
            if (c.rows.size() > 0 && rows_[c.rows[0]].kind != B::Motion) value = std::clamp(value, -1.f, 1.f);
            controls.SetAxis(c.handle, value);
            continue;
        }
        // Press is sent once per hold. With "Fire2" held by R, a middle click adds no second
        // press, and the control stays down until both are up.
        if (!c.pressed) {
            controls.Press(c.handle);
            c.pressed = true;
        }
        if (!held) {  // down and up inside this frame: the press shows for this frame only
            controls.Unregister(c.handle);
            c.handle = {};
            c.pressed = false;
        }
    }
}

// Lets go of every control this map has registered. A key that is still down registers and presses
// again on the next Publish, so stop calling that if the controls are to stay released.
void DesktopKeyMap::Withdraw(VirtualControls& controls) {
    for (Control& c : controls_) {
        if (c.handle) controls.Unregister(c.handle);
        c.handle = {};
        c.pressed = false;
    }
}

}  // namespace engine
