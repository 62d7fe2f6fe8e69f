// A button that moves a shared named axis: each press event moves it toward
// axisValue, each release event toward 0, by at most the speed × frame time.
// The other button on the same axis name is its pair (found on first press).
#pragma once

#include <string>

#include "engine/ui/events/EventData.h"
#include "game/input/slots/VirtualPublisher.h"

class AxisTouchButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string axisName = "Horizontal";
    float axisValue = 1.f;
    float responseSpeed = 3.f;        // per second
    float returnToCentreSpeed = 3.f;  // per second
    engine::Ref<AxisTouchButton> pairedWith;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void OnEnable() override { axis_.Publish(axisName, *this); }
    void OnDisable() override { axis_.Withdraw(); }

private:
    void FindPair();
    void MoveToward(float target, float speed);
    VirtualAxis axis_;
};
