// The aim pad, switched off on every character panel and switched on by the
// look switcher: while enabled it publishes its two axes held at 0. Its
// tuning takes effect only while a drag runs, and nothing starts one.
// Reset and disabling put thumb and base back.
#pragma once

#include <string>

#include "engine/ui/layout/RectTransform.h"
#include "game/input/controls/TouchPad.h"
#include "game/input/slots/VirtualPublisher.h"

class JoyPad : public engine::Behaviour {
public:
    float MovementRange = 100.f;
    TouchPad::ControlStyle PadControlStyle = TouchPad::ControlStyle::Swipe;
    bool UseJoy = true;
    bool UsePad = true;
    float JoySensitivity = 1.f;
    float Multipler = 1.f;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    engine::Ref<engine::RectTransform> Thumb;
    engine::Ref<engine::RectTransform> Base;

    // Thumb and base back to their start positions.
    void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AxisPair axes_;
    engine::Vec2 thumbStart_, baseStart_;
};
