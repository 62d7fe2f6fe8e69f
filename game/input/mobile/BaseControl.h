// The base of the mobile-controls layer's drawn controls: a rectangle of the
// screen (Position and Size as fractions of it, measured from the top-left),
// the names it answers to, the touches it owns and the input group it
// switches off while touched. Each control is a component on its own child
// object of the layer, stepped by the layer in priority order.
//
// While a control is operated it holds its DisableInputGroup off through the
// input manager, which counts the holders of each group; the hold goes when
// the control lets go, and also when the control is disabled, hidden or
// destroyed while touched.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/objects/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector.h"
#include "game/input/mobile/TouchProcessor.h"
#include "game/input/slots/InputSlots.h"

namespace Game::GlobalComponent::Serialization {
class JsonDocument;
struct JsonNode;
}  // namespace Game::GlobalComponent::Serialization

namespace Game::CameraInput {

enum class ControlType { None = 0, Stick = 1, CameraPanel = 2, Button = 3, Zoom = 4, Rotate = 5, Pan = 6 };
enum class ControlSide { Left = 0, Right = 1, Arbitrary = 2 };

class BaseControl : public engine::Behaviour {
public:
    engine::Vec2 Position{};              // fraction of the screen, from the top-left
    engine::Vec2 Size{0.2f, 0.2f};        // fraction of the screen
    bool PreserveTextureRatio = false;
    ControlSide Side = ControlSide::Arbitrary;
    InputGroup DisableInputGroup = InputGroup::None;
    int TouchIndex = -1;     // finger ids owned; -1 none
    int TouchIndexAux = -1;
    std::string InputKey0, InputKey1;
    bool HideGUI = false;
    int Priority = 0;        // higher runs (and takes touches) first
    float OperationTimer = 0.f;  // s operated in a row
    bool Active = true;
    bool Operating = false;
    int Operations = 0;      // times it was taken

    virtual ControlType Type() const = 0;
    // One frame of the control over the layer's touches.
    virtual void UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) = 0;
    // Lets go of its touches and its input group.
    virtual void Release();
    // The touch records of the layer the control sits under (null when it
    // is under none, or the layer is going).
    TouchProcessor* touchProcessor() const;

    // What the layer asks by name; 0 / false for names it does not answer.
    virtual float Axis(std::string_view) const { return 0.f; }
    virtual bool Button(std::string_view) const { return false; }
    virtual bool ButtonDown(std::string_view) const { return false; }
    virtual bool ButtonUp(std::string_view) const { return false; }
    virtual float ZoomValue(std::string_view) const { return 0.f; }
    virtual float RotationValue(std::string_view) const { return 0.f; }
    virtual float PanValue(std::string_view) const { return 0.f; }
    bool Answers(std::string_view name) const { return !name.empty() && (name == InputKey0 || name == InputKey1); }

    // The rectangle in pixels, x from the left, y from the top.
    engine::Rect ScreenRect(engine::Vec2 screen) const;
    // Whether a touch point (pixels from the bottom-left) lies inside it.
    bool Contains(engine::Vec2 touch, engine::Vec2 screen) const;

    // The control's keys as JSON members (no braces), and back.
    virtual std::string SerializeMembers() const;
    virtual void DeserializeMembers(const GlobalComponent::Serialization::JsonDocument& doc,
                                    const GlobalComponent::Serialization::JsonNode& node);

protected:
    // Starts or ends an operation (and the group hold).
    void SetOperating(bool operating);
    // The first unowned touch that just started and passes `accept`.
    template <class Accept>
    SimTouch* TakeTouch(TouchProcessor& touches, Accept accept) {
        for (auto& [id, t] : touches.touches())
            if (t.Status == TouchStatus::Start && !t.claimed && accept(t)) {
                t.claimed = true;
                return &t;
            }
        return nullptr;
    }
    // The owned touch while it is live; else lets it go and gives null.
    SimTouch* OwnedTouch(TouchProcessor& touches, int fingerId);
    void OnDisable() override { Release(); }
    void OnDestroy() override { Release(); }

private:
    bool holding_ = false;
    InputGroup holdGroup_ = InputGroup::None;
};

// Member readers of the layouts' JSON (the fallback when absent or of
// another kind).
namespace MobileJson {
float Number(const GlobalComponent::Serialization::JsonDocument& doc, const GlobalComponent::Serialization::JsonNode& n,
             std::string_view key, float fallback);
bool Flag(const GlobalComponent::Serialization::JsonDocument& doc, const GlobalComponent::Serialization::JsonNode& n,
          std::string_view key, bool fallback);
std::string Text(const GlobalComponent::Serialization::JsonDocument& doc, const GlobalComponent::Serialization::JsonNode& n,
                 std::string_view key, std::string fallback);
std::string Member(std::string_view key, float value);
std::string Member(std::string_view key, bool value);
std::string Member(std::string_view key, std::string_view value);
}  // namespace MobileJson

}  // namespace Game::CameraInput
