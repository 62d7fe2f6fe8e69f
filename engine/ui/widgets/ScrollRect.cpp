/*
 * Turns pointer drags and normalized offsets into moves of the content's anchored position. A drag
 * start stores the pointer and content positions, each later drag event computes a target from
 * that pair, Restrict corrects it against the viewport and SetContentAnchoredPosition applies it
 * and raises onValueChanged. Normalized positions are read from, and written through, bounds
 * measured in the viewport's space. Direct calls to the setter skip Restrict, so code can place
 * the content past the edges.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/RectUtil.h"

namespace engine {

// The drag state is not copied: a copy made in mid-drag starts idle, with its own press positions.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      onValueChanged(o.onValueChanged) {}

RectTransform* ScrollRect::ViewRect() {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::LocalPoint(Vec2 screen, Vec2& local) {
    RectTransform* view = ViewRect();
    if (!view) return false;
    Canvas* c = view->rootCanvas();
    std::optional<UiView> v = c ? c->eventView() : std::nullopt;
    return RectUtil::ScreenPointToLocalPointInRectangle(*view, screen, v ? &*v : nullptr, local);
}

bool ScrollRect::Bounds(Rect& contentBounds, Rect& viewRect) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.get();
    if (!view || !c) return false;
    viewRect = view->rect();
    // All four corners are needed because content that is rotated relative to the viewport has its
    // extremes at any of them; the result is the box around them.
    std::array<Vec3, 4> corners = c->GetWorldCorners();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec3 p : corners) {
        Vec2 l = view->transform().InverseTransformPoint(p).xy();
        lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
        hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
    }
    contentBounds = Rect::MinMaxRect(lo, hi);
    return true;
}

Vec2 ScrollRect::Restrict(Vec2 anchored) {
    RectTransform* c = content.get();
    if (!c || movementType == MovementType::Unrestricted) return anchored;
    Vec2 current = c->anchoredPosition();
    Rect bounds, view;
    if (!Bounds(bounds, view)) return anchored;
    // Shift the proposed move so the content still covers the viewport (or,
    // when smaller, stays inside it). Content and view share a scale here.
    Vec2 move = anchored - current;
    Rect moved{bounds.x + move.x, bounds.y + move.y, bounds.width, bounds.height};
    for (int a = 0; a < 2; ++a) {
        float lo = moved.min()[a], hi = moved.max()[a];
        float vlo = view.min()[a], vhi = view.max()[a];
        float fix = 0.f;
        // Content at least as large as the view can break only one edge at a time. With a view of
        // 0..100 and content moved to 10..210, the left edge shows a gap, so fix is -10 and the
        // content lands on 0..200.
        if (hi - lo >= vhi - vlo) {
            if (lo > vlo) fix = vlo - lo;
            if (hi < vhi) fix = vhi - hi;
        } else {
            if (lo < vlo) fix = vlo - lo;
            if (hi > vhi) fix = vhi - hi;
        }
        anchored[a] += fix;
    }
    return anchored;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 before = c->anchoredPosition();
    // A locked axis keeps its present value, so a drag purely along it ends at the equality test
    // and raises no event.
    if (!horizontal) p.x = before.x;
    if (!vertical) p.y = before.y;
    if (p == before) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() {
    Rect bounds, view;
    if (!Bounds(bounds, view)) return {};
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float range = bounds.size()[a] - view.size()[a];
        // A view of 0..100 over content of -50..250 has a range of 200 and gives 50 / 200 = 0.25.
        // Content that fits reports 0, which also avoids dividing by zero.
        out[a] = range > 1e-4f ? (view.min()[a] - bounds.min()[a]) / range : 0.f;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    RectTransform* c = content.get();
    Rect bounds, view;
    if (!c || !Bounds(bounds, view)) return;
    Vec2 p = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float range = bounds.size()[a] - view.size()[a];
        if (range <= 0.f) continue;
        // The inverse of normalizedPosition: 0.25 of a range of 200 wants the content's low edge
        // 50 below the view's, and the anchored position shifts by the difference from where that
        // edge is now.
        float wantMin = view.min()[a] - std::clamp(n[a], 0.f, 1.f) * range;
        p[a] += wantMin - bounds.min()[a];
    }
    SetContentAnchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content.get()) return;
    // from where the finger went down, so the content keeps under it
    if (!LocalPoint(e.pressPosition, pointerStart_)) return;
    // Set only once the press point has converted; otherwise dragging_ stays false and OnDrag
    // ignores the gesture.
    contentStart_ = content.get()->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content.get()) return;
    Vec2 local;
    if (!LocalPoint(e.position, local)) return;
    // Measured from the drag's start rather than the last event, so movement past a clamped edge
    // does not build up as an offset between pointer and content.
    Vec2 target = contentStart_ + (local - pointerStart_);
    SetContentAnchoredPosition(Restrict(target));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace engine
