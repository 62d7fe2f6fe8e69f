// The rotate pad: a finger held on it publishes two axes each frame.
//   Look      the finger's movement this frame over the screen's longer side
//   Swipe     the unit direction of this frame's movement
//   Relative  the unit direction from where the finger went down
//   Absolute  the unit direction from the pad's centre (noted when enabled)
// times Sensitivity; a direction shorter than 1e-5 gives 0. Release zeroes
// the axes; disabling withdraws them and forgets the finger.
#pragma once

#include <string>

#include "engine/ui/events/EventData.h"
#include "game/input/slots/VirtualPublisher.h"

class TouchPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    enum class ControlStyle { Absolute = 0, Relative = 1, Swipe = 2, Look = 3 };

    AxisOption AxesToUse = AxisOption::Both;
    float Sensitivity = 1.f;
    ControlStyle ControlType = ControlStyle::Look;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";

    bool dragging() const { return dragging_; }
    engine::Vec2 value() const { return {axes_.horizontal().value(), axes_.vertical().value()}; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    AxisPair axes_;
    float screenSide_ = 0.f;  // px, the longer side
    bool dragging_ = false;
    int pointerId_ = -1;
    engine::Vec2 downPoint_, previousPoint_, lastKnown_;
};
