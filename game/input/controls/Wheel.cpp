/*
 * Steers one axis by the change in the finger's angle round a wheel image. A press moves the wheel
 * under the finger and sets a new angle baseline, drags add each change to a limited angle, and
 * release puts the image back while FixedUpdate eases the angle to 0. The axis is published as the
 * angle changes, but the picture turns only in FixedUpdate.
 */
#include "game/input/controls/Wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/input/panels/UiPlacement.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kShortestDirection = 0.00001f;
constexpr float kLargestStep = 90.f;  // degrees; larger changes are the arctangent's jump

}  // namespace

void Wheel::Start() {
    engine::RectTransform* image = WheelImage.get();
    if (started_ || !image) return;  // a press before the first update noted it already
    startPosition_ = WorldPositionOf(*image);
    // Half the image's height, from local units to world units.
    float halfHeight = image->rect().height * 0.5f;
    // Local length of one world unit: at scale 2 it is 0.5, so a half height of 100 becomes a
    // world radius of 200.
    float localPerWorld = LocalDelta(*image, Vec3{}, Vec3{1.f, 0.f, 0.f}).magnitude();
    radius_ = localPerWorld > 0.f ? halfHeight / localPerWorld : halfHeight;
    started_ = true;
}

void Wheel::OnEnable() {
    axis_.Publish(horizontalAxisName, *this);
    steering_ = false;
}

void Wheel::OnPointerDown(engine::PointerEventData& e) {
    engine::RectTransform* image = WheelImage.get();
    if (!image) return;
    if (!started_) Start();
    steering_ = true;
    // The next reading only sets the baseline, so grabbing a wheel that is still returning
    // continues from its present angle without a jump.
    firstDrag_ = true;
    Vec3 touch(e.position.x, e.position.y, startPosition_.z);
    Vec3 toTouch = touch - startPosition_;
    Vec3 direction = toTouch.magnitude() < kShortestDirection ? Vec3{} : toTouch.normalized();
    // Puts the rim under the finger: pressed 30 to the right of rest with radius 100, the centre
    // moves 70 to the left. A press exactly at rest has no direction and centres the wheel on the
    // finger.
    PlaceAt(*image, touch - direction * radius_);
    Steer(e.position);
}

void Wheel::OnDrag(engine::PointerEventData& e) { Steer(e.position); }

void Wheel::Steer(Vec2 screen) {
    engine::RectTransform* image = WheelImage.get();
    if (!image) return;
    Vec3 centre = WorldPositionOf(*image);
    Vec2 toFinger(screen.x - centre.x, screen.y - centre.y);
    if (toFinger.magnitude() < kShortestDirection) return;  // no direction at the centre
    Vec2 dir = toFinger.normalized();
    // The arctangent covers only -90 to 90 degrees, and a vertical direction is handled apart to
    // avoid dividing by zero.
    float fingerAngle = dir.x == 0.f ? (dir.y > 0.f ? 90.f : -90.f) : std::atan(dir.y / dir.x) * engine::Mathf::Rad2Deg;
    if (firstDrag_) {
        previousFingerAngle_ = fingerAngle;
        firstDrag_ = false;
    }
    float change = fingerAngle - previousFingerAngle_;
    previousFingerAngle_ = fingerAngle;
    // Crossing the top from 89 to 91 degrees reads as 89 to -89, a change of -178, and is dropped.
    // The baseline has already moved, so the following step counts normally.
    if (std::fabs(change) > kLargestStep) return;
    float limit = std::fabs(MaxMinRotationAngle);
    angle_ = std::clamp(angle_ + change, -limit, limit);
    PublishAngle();
}

// Dividing by the signed range lets a negative one reverse the axis: 45 degrees gives 0.5 with 90
// and -0.5 with -90.
void Wheel::PublishAngle() { axis_.Set(MaxMinRotationAngle != 0.f ? angle_ / MaxMinRotationAngle : 0.f); }

void Wheel::FixedUpdate() {
    if (!steering_ && angle_ != 0.f) {
        // Capped at 1 so a long step can't swing past the centre. A 0.02 s step with smoothness 5
        // removes a tenth, taking 90 to 81.
        float fraction = std::clamp(engine::Time::deltaTime() * WheelMoveSmoothness, 0.f, 1.f);
        angle_ -= angle_ * fraction;
        PublishAngle();
    }
    if (engine::RectTransform* image = WheelImage.get()) image->SetRotationZ(angle_);
}

void Wheel::OnPointerUp(engine::PointerEventData&) {
    steering_ = false;
    // the control's own object first: the image may sit inside it
    if (auto* own = engine::RectTransform::Of(gameObject()); own && own != WheelImage.get()) PlaceAt(*own, startPosition_);
    // Placed last, because moving a parent would carry the image along with it.
    if (engine::RectTransform* image = WheelImage.get()) PlaceAt(*image, startPosition_);
}
