// The car's steering wheel: a finger turning round the wheel's centre turns
// the wheel, and the wheel angle over MaxMinRotationAngle is the
// "Horizontal" axis. The press moves the wheel so the finger lies on its
// rim; the finger's angle is atan(dy/dx) of its direction from the centre
// (−90..90°), and a change above 90° (the jump as the finger crosses the
// vertical through the centre) is dropped. After release each fixed step
// brings the angle back toward 0 by the fraction step × WheelMoveSmoothness.
// A finger on the centre itself (a direction shorter than 1e-5) is ignored.
#pragma once

#include <string>

#include "engine/ui/events/EventData.h"
#include "engine/ui/layout/RectTransform.h"
#include "game/input/slots/VirtualPublisher.h"

class Wheel : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IInitializePotentialDragHandler,
              public engine::IDragHandler {
public:
    engine::Ref<engine::RectTransform> WheelImage;
    float MaxMinRotationAngle = 540.f;  // degrees
    float WheelMoveSmoothness = 1.f;    // per second
    std::string horizontalAxisName = "Horizontal";

    float wheelAngle() const { return angle_; }
    bool steering() const { return steering_; }
    float value() const { return axis_.value(); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(engine::PointerEventData& e) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { axis_.Withdraw(); }
    void FixedUpdate() override;

private:
    void Steer(engine::Vec2 screen);
    void PublishAngle();

    VirtualAxis axis_;
    engine::Vec3 startPosition_;  // the image's world position at start
    float radius_ = 0.f;          // world units
    float angle_ = 0.f;           // degrees
    float previousFingerAngle_ = 0.f;
    bool firstDrag_ = true;
    bool steering_ = false;
    bool started_ = false;
};
