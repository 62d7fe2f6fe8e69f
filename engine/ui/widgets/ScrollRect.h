// A scrolled area: dragging moves its content inside the viewport (clamped to
// the content's bounds unless unrestricted); code can also set the content's
// offset directly (a level list pages by 1800 units).
#pragma once

#include "engine/ui/events/EventData.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this element
    bool horizontal = true;
    bool vertical = true;
    // Elastic moves like Clamped: content springs are not drawn in this game.
    MovementType movementType = MovementType::Elastic;
    UiEvent<Vec2> onValueChanged;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    // 0..1 per axis: 0 shows the content's left / bottom end.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 n);
    void SetContentAnchoredPosition(Vec2 p);
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    RectTransform* ViewRect();
    bool LocalPoint(Vec2 screen, Vec2& local);
    // The content's bounds and the viewport, both in the viewport's space.
    bool Bounds(Rect& contentBounds, Rect& view);
    Vec2 Restrict(Vec2 anchored);
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
};

}  // namespace engine
