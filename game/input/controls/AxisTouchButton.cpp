/*
 * Steps a shared axis from its current value once per press or release event. Holding the button
 * adds nothing, as no update runs here.
 */
#include "game/input/controls/AxisTouchButton.h"

#include "engine/core/objects/Object.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

void AxisTouchButton::FindPair() {
    if (pairedWith.get()) return;
    for (AxisTouchButton* other : engine::FindObjectsOfType<AxisTouchButton>()) {
        if (other != this && other->axisName == axisName) {
            pairedWith = engine::Ref<AxisTouchButton>(other);
            return;
        }
    }
}

void AxisTouchButton::MoveToward(float target, float speed) {
    // Reading the shared value lets paired buttons continue from each other's result. From 0,
    // speed 3 and a 0.02 s frame give 0.06.
    float now = engine::Input::GetAxis(axisName);
    axis_.Set(engine::Mathf::MoveTowards(now, target, speed * engine::Time::deltaTime()));
}

void AxisTouchButton::OnPointerDown(engine::PointerEventData&) {
    FindPair();
    MoveToward(axisValue, responseSpeed);
}

void AxisTouchButton::OnPointerUp(engine::PointerEventData&) { MoveToward(0.f, returnToCentreSpeed); }
