// The desktop stand-in for the on-screen sticks and buttons: one table of key
// and mouse bindings, published into the virtual-controls registry as its own
// publisher so it mixes with the touch controls by the registry's rules.
//
// A control is held by the map only while one of its bindings is active, and
// withdrawn otherwise: an idle keyboard never overwrites a stick's axis with 0.
// A key tapped down and up inside one frame still presses its button for that
// frame. Rows marked `development` (debug keys) exist only in development builds.
// Rows name the controls the game reads, not its input slots: the melee slots
// read the buttons "Jab" (arm) and "Cross" (foot).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/VirtualControls.h"

namespace engine {

class InputSystem;

enum class BindingSource : uint8_t {
    Key,           // a key held
    MouseButton,   // a mouse button held; the left button only when the UI did not claim its touch
    MouseMotionX,  // mouse movement while `mouseButton` is held, or while the pointer is locked
    MouseMotionY,
};
enum class BindingKind : uint8_t { Button, AxisPlus, AxisMinus, Motion };

struct KeyBinding {
    BindingSource source = BindingSource::Key;
    KeyCode key = KeyCode::None;
    int mouseButton = -1;
    std::string_view control;
    BindingKind kind = BindingKind::Button;
    bool development = false;
};

class DesktopKeyMap {
public:
    static constexpr ControlOwner kOwner = kEngineOwnerBit | 1;

    // Every row, release and development.
    static std::span<const KeyBinding> Table();

    DesktopKeyMap(bool development, float mouseSensitivity);

    // The rows this map publishes (the development rows only when asked for).
    const std::vector<KeyBinding>& bindings() const { return rows_; }
    float mouseSensitivity;  // axis units per pixel of mouse movement

    // Once per frame after the UI has seen the pointers.
    void Publish(const InputSystem& input, VirtualControls& controls);
    void Withdraw(VirtualControls& controls);

private:
    struct Control {
        std::string_view name;
        bool button = false;
        std::vector<size_t> rows;
        ControlHandle handle;
        bool pressed = false;
    };
    bool RowHeld(const KeyBinding& row, const InputSystem& input) const;
    bool RowTapped(const KeyBinding& row, const InputSystem& input) const;

    std::vector<KeyBinding> rows_;
    std::vector<Control> controls_;
};

}  // namespace engine
