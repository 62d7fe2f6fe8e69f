// The kinds of drawn control of the mobile-controls layer.
// - CameraPanel: owns the first touch that starts on its side of the screen
//   (its rectangle when Arbitrary); its axes are the touch's movement ×
//   (SensitivityX, SensitivityY), smoothed over 10 samples of weight 0.5;
//   zero while untouched.
// - StickControl: owns a touch that starts inside its rectangle; its axes are
//   the offset from where the touch started over half the rectangle's
//   shorter side, held within the unit circle.
// - ButtonControl: held while a touch that started inside it is down; down
//   and up for the frame of the press and of the release.
// - PanControl: owns a touch that starts inside it; its values are the
//   touch's movement × Sensitivity this frame.
// - ZoomControl, RotateControl: the first two fingers inside the rectangle
//   (shared, not owned). Zoom smooths the finger distance toward the current
//   one by 10 × frame time and gives (previous − new) × 0.01 × Sensitivity,
//   negated with ReverseZoom; the distance is taken afresh when the second
//   finger comes. Rotate gives the signed angle (degrees, counter-clockwise
//   positive) the finger-to-finger direction turned since the last frame ×
//   20 × Sensitivity. Both give 0 with fewer than two fingers.
#pragma once

#include "game/input/mobile/BaseControl.h"
#include "game/input/slots/InputFilter.h"

namespace Game::CameraInput {

class CameraPanel final : public BaseControl {
public:
    static constexpr int kFilterSamples = 10;
    static constexpr float kFilterWeight = 0.5f;

    float SensitivityX = 0.5f, SensitivityY = 0.5f;
    engine::Vec2 value{};

    ControlType Type() const override { return ControlType::CameraPanel; }
    void UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) override;
    void Release() override;
    float Axis(std::string_view name) const override;
    std::string SerializeMembers() const override;
    void DeserializeMembers(const GlobalComponent::Serialization::JsonDocument& doc,
                            const GlobalComponent::Serialization::JsonNode& node) override;

private:
    bool OnSide(engine::Vec2 p, engine::Vec2 screen) const;
    InputFilter filter_{kFilterSamples, kFilterWeight};
};

class StickControl final : public BaseControl {
public:
    engine::Vec2 value{};

    ControlType Type() const override { return ControlType::Stick; }
    void UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) override;
    void Release() override;
    float Axis(std::string_view name) const override;
};

class ButtonControl final : public BaseControl {
public:
    bool pressed = false, down = false, up = false;

    ControlType Type() const override { return ControlType::Button; }
    void UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) override;
    void Release() override;
    bool Button(std::string_view name) const override { return Answers(name) && pressed; }
    bool ButtonDown(std::string_view name) const override { return Answers(name) && down; }
    bool ButtonUp(std::string_view name) const override { return Answers(name) && up; }
};

class PanControl final : public BaseControl {
public:
    float Sensitivity = 1.f;
    engine::Vec2 value{};

    ControlType Type() const override { return ControlType::Pan; }
    void UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) override;
    void Release() override;
    float PanValue(std::string_view name) const override;
};

// The two-finger kinds' shared part: the first two fingers inside the rectangle.
class TwoFingerControl : public BaseControl {
public:
    float Sensitivity = 1.f;
    float value = 0.f;

    void UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) override;
    void Release() override;
    std::string SerializeMembers() const override;
    void DeserializeMembers(const GlobalComponent::Serialization::JsonDocument& doc,
                            const GlobalComponent::Serialization::JsonNode& node) override;

protected:
    // A frame with both fingers; `fresh` on the frame the pair formed.
    virtual void Pair(engine::Vec2 a, engine::Vec2 b, bool fresh, float dt) = 0;
};

class ZoomControl final : public TwoFingerControl {
public:
    static constexpr float kSmoothRate = 10.f;  // per second
    static constexpr float kScale = 0.01f;

    bool ReverseZoom = false;
    float smoothDistance = 0.f;  // px

    ControlType Type() const override { return ControlType::Zoom; }
    float ZoomValue(std::string_view name) const override { return Answers(name) ? value : 0.f; }

protected:
    void Pair(engine::Vec2 a, engine::Vec2 b, bool fresh, float dt) override;
};

class RotateControl final : public TwoFingerControl {
public:
    static constexpr float kScale = 20.f;

    engine::Vec2 lastDirection{};

    ControlType Type() const override { return ControlType::Rotate; }
    float RotationValue(std::string_view name) const override { return Answers(name) ? value : 0.f; }

protected:
    void Pair(engine::Vec2 a, engine::Vec2 b, bool fresh, float dt) override;
};

}  // namespace Game::CameraInput
