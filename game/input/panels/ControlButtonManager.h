// A named axis set from bound calls: the bike and tank panels' accelerate
// and brake buttons bind SetAxis(1) and SetAxis(-1) on down and SetAxis(0) on
// up. Published while enabled.
#pragma once

#include <string>

#include "game/input/slots/VirtualPublisher.h"

class ControlButtonManager : public engine::Behaviour {
public:
    std::string AxisName = "Vertical";

    void SetAxis(float value) { axis_.Set(value); }
    float value() const { return axis_.value(); }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override { axis_.Publish(AxisName, *this); }
    void OnDisable() override { axis_.Withdraw(); }

private:
    VirtualAxis axis_;
};
