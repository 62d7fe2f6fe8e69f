// An overlay that blocks the screen but lets a press through to what lies
// under it (the tutorial's dark overlay over the control it points at).
// Every object under the pointer other than the overlay gets the overlay's
// down, up, click and drag events on its own handlers. The down and drag
// receivers are remembered: when the pointer exits, they get an up with the
// remembered event (and forget it); end-drag goes to the remembered drag
// receivers; disabling the overlay with a press or drag pending runs both, so
// the control underneath never stays pressed.
#pragma once

#include <vector>

#include "engine/ui/events/EventData.h"

namespace engine {

class PointerPassThrough : public Behaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IPointerExitHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    PointerPassThrough() = default;
    // Pending presses belong to this overlay's pointer, not to a copy.
    PointerPassThrough(const PointerPassThrough& o) : Behaviour(o) {}

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    bool hasPendingPress() const { return !downTargets_.empty(); }
    bool hasPendingDrag() const { return !dragTargets_.empty(); }

protected:
    void OnDisable() override;

private:
    // Objects under the pointer except this overlay and its own children.
    std::vector<Ref<GameObject>> Beneath(const PointerEventData& e);
    void Forward(PointerEventData& e, EventKind kind, std::vector<Ref<GameObject>>* remember);
    void ReleasePress();
    void ReleaseDrag();

    std::vector<Ref<GameObject>> downTargets_;
    PointerEventData downEvent_;
    std::vector<Ref<GameObject>> dragTargets_;
    PointerEventData dragEvent_;
};

}  // namespace engine
