/*
 * Turns the layer's touch records into values per control: axes, button states, pan, zoom and
 * rotation. The single-finger kinds share one pattern: release a finger that is gone, try to claim
 * a new one, then compute from the finger now owned, so a lost finger can be replaced within the
 * same frame. The two-finger kinds choose their pair in TwoFingerControl and leave the arithmetic
 * to Pair. Values are stored in the step and read later by name, so they hold until the next step
 * or Release.
 */
#include "game/input/mobile/MobileControlKinds.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "game/foundation/serialization/JsonDocument.h"

namespace Game::CameraInput {

namespace J = GlobalComponent::Serialization;

// --- camera panel ---
bool CameraPanel::OnSide(engine::Vec2 p, engine::Vec2 screen) const {
    // The halves split without overlap: at width 1000, x = 499 is left and x = 500 is right. Left
    // and Right ignore Position and Size.
    switch (Side) {
        case ControlSide::Left: return p.x < screen.x * 0.5f;
        case ControlSide::Right: return p.x >= screen.x * 0.5f;
        default: return Contains(p, screen);
    }
}

void CameraPanel::UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) {
    // The release comes first because a claim is tried just when TouchIndex is negative.
    if (TouchIndex >= 0 && !OwnedTouch(touches, TouchIndex)) Release();
    if (TouchIndex < 0) {
        if (SimTouch* t = TakeTouch(touches, [&](const SimTouch& s) { return OnSide(s.Position, screen); })) {
            TouchIndex = t->FingerId;
            SetOperating(true);
        }
    }
    // Looked up again since TouchIndex may have changed above; an index of -1 gives null.
    SimTouch* t = OwnedTouch(touches, TouchIndex);
    if (!t) {
        value = {};
        return;
    }
    OperationTimer += dt;
    // Sensitivity is applied before the filter, so a change of it blends in over the following
    // samples.
    filter_.AddSample({t->DeltaPosition.x * SensitivityX, t->DeltaPosition.y * SensitivityY});
    value = filter_.value;
}

void CameraPanel::Release() {
    BaseControl::Release();
    value = {};
    // A new filter drops the old samples; otherwise the last finger's movement would leak into the
    // next touch.
    filter_ = InputFilter(kFilterSamples, kFilterWeight);
}

float CameraPanel::Axis(std::string_view name) const {
    // An unset key is an empty string, so without this test an empty name would match it.
    if (name.empty()) return 0.f;
    if (name == InputKey0) return value.x;
    if (name == InputKey1) return value.y;
    return 0.f;
}

// The two sensitivities follow the base members, and DeserializeMembers reads them back under the
// same keys.
std::string CameraPanel::SerializeMembers() const {
    return BaseControl::SerializeMembers() + "," + MobileJson::Member("SensitivityX", SensitivityX) + "," +
           MobileJson::Member("SensitivityY", SensitivityY);
}

void CameraPanel::DeserializeMembers(const J::JsonDocument& doc, const J::JsonNode& n) {
    BaseControl::DeserializeMembers(doc, n);
    SensitivityX = MobileJson::Number(doc, n, "SensitivityX", SensitivityX);
    SensitivityY = MobileJson::Number(doc, n, "SensitivityY", SensitivityY);
}

// --- stick ---
void StickControl::UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) {
    // Frees the stick when its finger is gone, so that another finger can take it in this same
    // step.
    if (TouchIndex >= 0 && !OwnedTouch(touches, TouchIndex)) Release();
    if (TouchIndex < 0)
        if (SimTouch* t = TakeTouch(touches, [&](const SimTouch& s) { return Contains(s.Position, screen); })) {
            TouchIndex = t->FingerId;
            SetOperating(true);
        }
    const SimTouch* t = OwnedTouch(touches, TouchIndex);
    if (!t) {
        value = {};
        return;
    }
    OperationTimer += dt;
    const engine::Rect r = ScreenRect(screen);
    // The floor of 1 pixel prevents a division by zero for an empty rectangle.
    const float radius = engine::Mathf::Max(0.5f * engine::Mathf::Min(r.width, r.height), 1.f);
    // Measured from where the finger landed, not from the rectangle's centre, so a fresh touch
    // starts at zero. With a 200×160 rectangle the radius is 80: an offset of (40, 0) gives (0.5,
    // 0), while (120, 160) gives (1.5, 2), of length 2.5, and is cut to (0.6, 0.8).
    engine::Vec2 v = (t->Position - t->StartPosition) / radius;
    if (v.magnitude() > 1.f) v = v.normalized();
    value = v;
}

void StickControl::Release() {
    BaseControl::Release();
    value = {};
}

float StickControl::Axis(std::string_view name) const {
    if (name.empty()) return 0.f;
    if (name == InputKey0) return value.x;
    if (name == InputKey1) return value.y;
    return 0.f;
}

// --- button ---
void ButtonControl::UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) {
    // Both edges last one step, so they are cleared before anything can set them. If the old
    // finger ends and a new one lands in the same step, up and down are both true.
    down = up = false;
    if (TouchIndex >= 0 && !OwnedTouch(touches, TouchIndex)) {
        Release();
        up = true;
    }
    if (TouchIndex < 0)
        if (SimTouch* t = TakeTouch(touches, [&](const SimTouch& s) { return Contains(s.Position, screen); })) {
            TouchIndex = t->FingerId;
            pressed = down = true;
            SetOperating(true);
        }
    // The frame of the press already counts towards the timer.
    if (pressed) OperationTimer += dt;
}

void ButtonControl::Release() {
    BaseControl::Release();
    pressed = false;
}

// --- pan ---
void PanControl::UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) {
    if (TouchIndex >= 0 && !OwnedTouch(touches, TouchIndex)) Release();
    if (TouchIndex < 0)
        if (SimTouch* t = TakeTouch(touches, [&](const SimTouch& s) { return Contains(s.Position, screen); })) {
            TouchIndex = t->FingerId;
            SetOperating(true);
        }
    const SimTouch* t = OwnedTouch(touches, TouchIndex);
    // Unsmoothed and not scaled by dt, as the movement is already per frame: (10, -4) at
    // Sensitivity 0.5 gives (5, -2). No finger gives zero.
    value = t ? t->DeltaPosition * Sensitivity : engine::Vec2{};
    if (t) OperationTimer += dt;
}

void PanControl::Release() {
    BaseControl::Release();
    value = {};
}

float PanControl::PanValue(std::string_view name) const {
    if (name.empty()) return 0.f;
    if (name == InputKey0) return value.x;
    if (name == InputKey1) return value.y;
    return 0.f;
}

// --- two fingers ---
void TwoFingerControl::UpdateControl(TouchProcessor& touches, engine::Vec2 screen, float dt) {
    // Cleared first so that the early return below leaves no value from the last frame.
    value = 0.f;
    const SimTouch* a = OwnedTouch(touches, TouchIndex);
    const SimTouch* b = OwnedTouch(touches, TouchIndexAux);
    // Losing either finger, or one leaving the rectangle, breaks the pair and starts a new search.
    if (!a || !b || !Contains(a->Position, screen) || !Contains(b->Position, screen)) {
        // Take the first two live fingers inside the rectangle afresh.
        a = b = nullptr;
        for (const auto& [id, t] : touches.touches()) {
            // Unlike TakeTouch, this accepts fingers that started earlier or elsewhere and ones
            // already claimed.
            if (!t.live() || !Contains(t.Position, screen)) continue;
            if (!a)
                a = &t;
            else if (!b)
                b = &t;
        }
        const bool hadPair = TouchIndex >= 0 && TouchIndexAux >= 0;
        if (!a || !b) {
            // The condition spares an idle control a release every frame.
            if (hadPair || Operating) BaseControl::Release();
            return;
        }
        const bool samePair = hadPair && a->FingerId == TouchIndex && b->FingerId == TouchIndexAux;
        TouchIndex = a->FingerId;
        TouchIndexAux = b->FingerId;
        SetOperating(true);
        // A new pair has no earlier distance or direction to compare with, so Pair gets told to
        // start over and gives 0.
        Pair(a->Position, b->Position, !samePair, dt);
        return;
    }
    OperationTimer += dt;
    Pair(a->Position, b->Position, false, dt);
}

void TwoFingerControl::Release() {
    BaseControl::Release();
    value = 0.f;
}

std::string TwoFingerControl::SerializeMembers() const {
    return BaseControl::SerializeMembers() + "," + MobileJson::Member("Sensitivity", Sensitivity);
}

void TwoFingerControl::DeserializeMembers(const J::JsonDocument& doc, const J::JsonNode& n) {
    BaseControl::DeserializeMembers(doc, n);
    Sensitivity = MobileJson::Number(doc, n, "Sensitivity", Sensitivity);
}

void ZoomControl::Pair(engine::Vec2 a, engine::Vec2 b, bool fresh, float dt) {
    const float distance = (a - b).magnitude();
    if (fresh) {
        smoothDistance = distance;
        value = 0.f;
        return;
    }
    // With smoothDistance 200, distance 300 and dt 0.02 the factor is 0.2 and next is 220, so
    // value is -0.2 at Sensitivity 1: spreading the fingers is negative unless ReverseZoom is set.
    // The clamp stops a frame longer than 0.1 s from overshooting the real distance.
    const float next = smoothDistance + (distance - smoothDistance) * engine::Mathf::Clamp01(kSmoothRate * dt);
    value = (smoothDistance - next) * kScale * Sensitivity;
    if (ReverseZoom) value = -value;
    smoothDistance = next;
}

void RotateControl::Pair(engine::Vec2 a, engine::Vec2 b, bool fresh, float) {
    const engine::Vec2 dir = b - a;
    // Two fingers on the same spot have no direction. The tiny one is stored all the same, so the
    // next frame also starts over instead of measuring an angle from it.
    if (fresh || lastDirection.sqrMagnitude() < 1e-8f || dir.sqrMagnitude() < 1e-8f) {
        lastDirection = dir;
        value = 0.f;
        return;
    }
    const float cross = lastDirection.x * dir.y - lastDirection.y * dir.x;
    const float dot = engine::Vec2::Dot(lastDirection, dir);
    // atan2 of cross and dot gives the signed turn within -180..180 without normalising either
    // vector. From (100, 0) to (0, 100) cross is 10000 and dot 0: 90°, hence 1800 at Sensitivity
    // 1.
    value = std::atan2(cross, dot) * engine::Mathf::Rad2Deg * kScale * Sensitivity;
    lastDirection = dir;
}

}  // namespace Game::CameraInput
