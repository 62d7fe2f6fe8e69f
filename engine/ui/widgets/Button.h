// A clickable button: a click (press and release over it, no drag) runs its
// onClick event while it is interactable: the bound calls in order, then the
// code listeners.
#pragma once

#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    Button() = default;
    Button(const Button& o) : Selectable(o), onClick(o.onClick) {}

    void OnPointerClick(PointerEventData& e) override;
    // A click from code (the back key, tests): runs onClick when active and interactable.
    void Press();

    static void DeclareReceivers(ReceiverTable& t);
};

}  // namespace engine
