/*
 * Converts a held finger into two axis values by polling its position every frame instead of
 * waiting for drag events. The press stores the pointer id and starting points, Update computes a
 * value for the chosen style, and release or disabling stops the polling. Polling is what lets a
 * finger at rest bring Look and Swipe back to 0.
 */
#include "game/input/controls/TouchPad.h"

#include <algorithm>

#include "engine/ui/events/EventSystem.h"
#include "game/input/panels/UiPlacement.h"

using engine::Vec2;

namespace {

constexpr float kShortestDirection = 0.00001f;

Vec2 Direction(Vec2 from, Vec2 to) {
    Vec2 d = to - from;
    return d.magnitude() < kShortestDirection ? Vec2{} : d.normalized();
}

}  // namespace

void TouchPad::OnEnable() {
    axes_.Publish(AxesToUse, HorizontalAxisName, VerticalAxisName, *this);
    Vec2 screen = engine::EventSystem::CurrentScreenSize();
    // Measured on enabling only; dividing both components by one length keeps diagonal movement
    // undistorted.
    screenSide_ = std::max(screen.x, screen.y);
    if (auto* rt = engine::RectTransform::Of(gameObject())) {
        engine::Vec3 c = WorldPositionOf(*rt);
        downPoint_ = {c.x, c.y};  // the centre an absolute pad measures from
    }
}

void TouchPad::OnDisable() {
    axes_.Withdraw();
    dragging_ = false;
    pointerId_ = -1;
}

void TouchPad::OnPointerDown(engine::PointerEventData& e) {
    dragging_ = true;
    pointerId_ = e.pointerId;
    lastKnown_ = e.position;
    // An absolute pad must keep the centre noted in OnEnable, so the press leaves its origin
    // alone.
    if (ControlType != ControlStyle::Absolute) {
        downPoint_ = e.position;
        previousPoint_ = e.position;
    }
}

void TouchPad::OnPointerUp(engine::PointerEventData&) {
    dragging_ = false;
    pointerId_ = -1;
    // Update returns early once dragging ends, so the axes would otherwise keep their last value.
    axes_.Set(0.f, 0.f);
}

void TouchPad::Update() {
    if (!dragging_) return;
    if (engine::EventSystem* es = engine::EventSystem::Current()) {
        // If the pointer has no data this frame, the last position stands.
        if (const engine::PointerEventData* d = es->PointerData(pointerId_)) lastKnown_ = d->position;
    }
    Vec2 p = lastKnown_;
    Vec2 v;
    switch (ControlType) {
        case ControlStyle::Look: {
            Vec2 d = p - previousPoint_;
            // On a 1920 px side, a 96 px move gives 0.05 before Sensitivity.
            v = screenSide_ > 0.f && d.magnitude() >= kShortestDirection ? d / screenSide_ : Vec2{};
            break;
        }
        case ControlStyle::Swipe:
            // Moving the origin along each frame makes this the direction of the latest movement,
            // not of the whole drag.
            downPoint_ = previousPoint_;
            v = Direction(downPoint_, p);
            break;
        case ControlStyle::Absolute:
        case ControlStyle::Relative: v = Direction(downPoint_, p); break;
    }
    previousPoint_ = p;
    axes_.Set(v.x * Sensitivity, v.y * Sensitivity);
}
