/*
 * Turns a finger position into a thumb position and two axis values. Presses on a static stick and
 * all drags go through DragTo, which measures the offset in the base's local units, places the
 * thumb, and hands a separately clamped offset to Publish. Release and disabling return to the
 * positions noted in Awake.
 */
#include "game/input/controls/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/panels/UiPlacement.h"

using engine::Vec2;
using engine::Vec3;

void Joystick::Awake() {
    if (auto* t = Thumb.get()) thumbStart_ = t->anchoredPosition();
    if (auto* b = Base.get()) baseStart_ = b->anchoredPosition();
}

void Joystick::OnEnable() {
    axes_.Publish(axesToUse, horizontalAxisName, verticalAxisName, *this);
    ResetPositions();
}

void Joystick::OnDisable() {
    // Zeroed while still published, so the last push isn't left on the axes when they are
    // withdrawn.
    axes_.Set(0.f, 0.f);
    ResetPositions();
    axes_.Withdraw();
}

void Joystick::ResetPositions() {
    if (auto* t = Thumb.get()) t->SetAnchoredPosition(thumbStart_);
    if (auto* b = Base.get()) b->SetAnchoredPosition(baseStart_);
}

void Joystick::OnPointerDown(engine::PointerEventData& e) {
    if (StaticPosition) {
        DragTo(e.position);
        return;
    }
    Vec3 touch(e.position.x, e.position.y, 0.f);
    if (auto* b = Base.get()) {
        // Keeps the base's own depth; the finger supplies only x and y.
        touch.z = WorldPositionOf(*b).z;
        PlaceAt(*b, touch);
    }
    if (auto* t = Thumb.get()) PlaceAt(*t, touch);
}

void Joystick::OnDrag(engine::PointerEventData& e) { DragTo(e.position); }

void Joystick::OnPointerUp(engine::PointerEventData&) {
    ResetPositions();
    axes_.Set(0.f, 0.f);
}

void Joystick::DragTo(Vec2 screen) {
    engine::RectTransform* base = Base.get();
    engine::RectTransform* thumb = Thumb.get();
    if (!base || !thumb) {
        engine::Log::Once("Joystick.Pieces", "Joystick \"{}\" has no thumb or base", gameObject().name);
        return;
    }
    Vec3 centre = WorldPositionOf(*base);
    Vec3 touch(screen.x, screen.y, centre.z);
    // Pinning the unused coordinate to the centre keeps the thumb on its line, however far the
    // finger strays.
    if (axesToUse == AxisOption::OnlyHorizontal) touch.y = centre.y;
    if (axesToUse == AxisOption::OnlyVertical) touch.x = centre.x;
    Vec2 offset = LocalDelta(*base, centre, touch);
    Vec2 thumbOffset = offset;
    if (MovementRange <= 0.f) {
        engine::Log::Once("Joystick.Range", "Joystick \"{}\" has no movement range; it publishes 0", gameObject().name);
        thumbOffset = {};
    } else if (offset.magnitude() > MovementRange) {
        // Thumb and value are limited differently. With range 100 and offset (120, 50), length
        // 130, the thumb sits at about (92, 38), while the clamped offset is (100, 50), or 1 and
        // 0.5 on a linear curve.
        thumbOffset = offset.normalized() * MovementRange;
    }
    PlaceAt(*thumb, WorldAtOffset(*base, thumbOffset));
    // std::clamp needs its low bound not above its high one, which a negative range would break.
    float range = std::max(MovementRange, 0.f);
    Publish({std::clamp(offset.x, -range, range), std::clamp(offset.y, -range, range)});
}

void Joystick::Publish(Vec2 offset) {
    auto shaped = [this](float component) {
        if (MovementRange <= 0.f) return 0.f;
        float v = component / MovementRange;
        // The curve sees only sizes from 0 to 1 and the sign returns afterwards, so -50 of 100
        // evaluates at 0.5 and is negated.
        float size = InputModefaer.Evaluate(std::fabs(v));
        return v < 0.f ? -size : size;
    };
    float x = shaped(offset.x), y = shaped(offset.y);
    axes_.Set(x, y);
    if (x != 0.f && y != 0.f) {
        if (PlayerCamera* camera = PlayerCamera::Instance()) camera->StopTimer();
    }
}
