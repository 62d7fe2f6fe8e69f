// The move stick: a thumb dragged inside a base publishes two axes
// ("Horizontal", "Vertical" by default), each −1..1.
//
// A static stick treats the press as the first drag; a floating one moves
// thumb and base to the finger on the press and changes its axes only from
// the first drag. The value is the thumb's offset from the base with each
// component clamped to ±MovementRange (a square), divided by the range and
// passed through InputModefaer by size; the thumb itself stays inside the
// circle of that radius. A diagonal push (both axes non-zero) ends the
// camera's free-look hold. Release, disabling and enabling put thumb and
// base back; release and disabling zero the axes, disabling withdraws them.
// A range of 0 or less publishes 0.
#pragma once

#include <string>

#include "engine/math/AnimationCurve.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/layout/RectTransform.h"
#include "game/input/slots/VirtualPublisher.h"

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IDragHandler {
public:
    float MovementRange = 100.f;  // canvas units
    engine::Ref<engine::RectTransform> Thumb;
    engine::Ref<engine::RectTransform> Base;
    bool StaticPosition = false;
    engine::AnimationCurve InputModefaer = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    // What the stick publishes now.
    engine::Vec2 value() const { return {axes_.horizontal().value(), axes_.vertical().value()}; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DragTo(engine::Vec2 screen);
    void Publish(engine::Vec2 offset);
    void ResetPositions();

    AxisPair axes_;
    engine::Vec2 thumbStart_, baseStart_;
};
