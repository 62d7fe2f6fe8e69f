/*
 * Maps a pointer position along a bar to a value and the value back to the anchors of the fill and
 * handle. Presses and drags meet in UpdateDrag, which passes a 0..1 fraction to
 * SetNormalizedValue; from there Set clamps, stores, redraws and notifies. The limits are public
 * fields, so value() clamps again on each read and a changed limit counts even before the next
 * Set.
 */
#include "engine/ui/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/RectUtil.h"

namespace engine {

Slider::Slider(const Slider& o)
    : Selectable(o),
      fillRect(o.fillRect),
      handleRect(o.handleRect),
      direction(o.direction),
      minValue(o.minValue),
      maxValue(o.maxValue),
      wholeNumbers(o.wholeNumbers),
      onValueChanged(o.onValueChanged),
      value_(o.value_) {}

float Slider::ClampValue(float v) const {
    // NaN is the one value unequal to itself; std::clamp would let it through, since its
    // comparisons are all false.
    if (!(v == v)) v = minValue;  // NaN
    // Sorted because std::clamp requires lo <= hi, while minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    if (next == value_) {
        // The limits or direction may have changed although the value did not, so the anchors are
        // refreshed without an event.
        UpdateVisuals();
        return;
    }
    value_ = next;
    // Before the event, so listeners find the fill and handle already in place.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

float Slider::normalizedValue() const {
    if (std::fabs(maxValue - minValue) < 1e-9f) return 0.f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
    n = std::clamp(n == n ? n : 0.f, 0.f, 1.f);
    // With limits 10 and 20, 0.25 gives 12.5, or 13 with wholeNumbers. Swapped limits run
    // downwards: 20 to 10 gives 17.5.
    SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::UpdateDrag(const PointerEventData& e) {
    // The bar the handle (or the fill) moves along; the slider itself otherwise.
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rectangle, so the pointer is measured there too; the
    // handle's own rectangle moves with the value.
    if (RectTransform* h = handleRect.get()) area = h->parentRect();
    if (!area) {
        if (RectTransform* f = fillRect.get()) area = f->parentRect();
    }
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Canvas* c = area->rootCanvas();
    std::optional<UiView> view = c ? c->eventView() : std::nullopt;
    Vec2 local;
    if (!RectUtil::ScreenPointToLocalPointInRectangle(*area, e.position, view ? &*view : nullptr, local)) return;
    Rect r = area->rect();
    int a = axis();
    float len = a == 0 ? r.width : r.height;
    if (len <= 0.f) return;
    // On a bar with r.x = -100 and a width of 200, local.x = -50 gives 0.25, or 0.75 when
    // reversed. Points beyond the ends are clamped by SetNormalizedValue.
    float n = ((a == 0 ? local.x - r.x : local.y - r.y)) / len;
    SetNormalizedValue(reversed() ? 1.f - n : n);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* f = fillRect.get()) {
        Vec2 mn = f->anchorMin(), mx = f->anchorMax();
        if (reversed()) {
            // At n = 0.25 a reversed fill spans 0.75..1 and a normal one 0..0.25; the other axis
            // keeps its anchors.
            mn[a] = 1.f - n;
            mx[a] = 1.f;
        } else {
            mn[a] = 0.f;
            mx[a] = n;
        }
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.get()) {
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        float p = reversed() ? 1.f - n : n;
        // Equal anchors pin the handle to a point, so its length along the bar does not stretch
        // with the value.
        mn[a] = p;
        mx[a] = p;
        h->SetAnchors(mn, mx);
    }
}

void Slider::DeclareReceivers(ReceiverTable& t) {
    Selectable::DeclareReceivers(t);
    t.Add("SetValue", &Slider::SetValue);
}

}  // namespace engine
