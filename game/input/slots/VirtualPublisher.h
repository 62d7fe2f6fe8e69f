// What an on-screen control publishes: one named axis or button held in the
// engine's virtual-controls registry under the control's own id, so several
// controls may publish the same name and the registry's rules mix them.
//
// A published axis counts in the registry only once written: a control that
// is shown but untouched does not cover the keyboard's value.
// Without an input system (a bare unit test) publishing does nothing and
// reads stay at rest. A second Publish under another name withdraws the first.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/input/VirtualControls.h"

// The registry of the running engine, or null when there is none. Only a
// publish makes the engine's input module when it has none yet: withdrawing
// while the engine shuts down must not bring one back.
engine::VirtualControls* CurrentVirtualControls(bool create = false);

class VirtualAxis {
public:
    void Publish(std::string_view name, const engine::Object& owner);
    void Withdraw();
    // Writes the value. Values that are not finite are refused with a warning.
    void Set(float value);
    float value() const { return value_; }
    bool published() const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    engine::ControlHandle handle_;
    float value_ = 0.f;
};

class VirtualButton {
public:
    void Publish(std::string_view name, const engine::Object& owner);
    // Releases a press.
    void Withdraw();
    void Press();
    void Release();
    bool pressed() const { return pressed_; }
    bool published() const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    engine::ControlHandle handle_;
    bool pressed_ = false;
};

// Which axes of a stick or pad are used.
enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

// The two axes of a stick or pad, published as `option` selects.
class AxisPair {
public:
    void Publish(AxisOption option, std::string_view horizontal, std::string_view vertical,
                 const engine::Object& owner);
    void Withdraw();
    // Writes the used axes.
    void Set(float x, float y);
    const VirtualAxis& horizontal() const { return x_; }
    const VirtualAxis& vertical() const { return y_; }

private:
    VirtualAxis x_, y_;
};
