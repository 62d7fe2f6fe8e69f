/*
 * Publishes two axes held at 0 and restores the pad's pieces to the positions noted in Awake,
 * which must run before any reset.
 */
#include "game/input/controls/JoyPad.h"

void JoyPad::Awake() {
    if (auto* t = Thumb.get()) thumbStart_ = t->anchoredPosition();
    if (auto* b = Base.get()) baseStart_ = b->anchoredPosition();
}

void JoyPad::OnEnable() {
    axes_.Publish(AxisOption::Both, horizontalAxisName, verticalAxisName, *this);
    axes_.Set(0.f, 0.f);
}

void JoyPad::OnDisable() {
    Reset();
    axes_.Withdraw();
}

void JoyPad::Reset() {
    if (auto* t = Thumb.get()) t->SetAnchoredPosition(thumbStart_);
    if (auto* b = Base.get()) b->SetAnchoredPosition(baseStart_);
}
