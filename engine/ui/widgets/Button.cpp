/*
 * Runs onClick for pointer clicks and for calls from code. Both go through Press, so its active
 * and interactable check covers either route.
 */
#include "engine/ui/widgets/Button.h"

#include "engine/core/objects/GameObject.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::DeclareReceivers(ReceiverTable& t) {
    Selectable::DeclareReceivers(t);
    t.Add("Press", &Button::Press);
    t.Add("SetInteractable", &Button::SetInteractable);
}

}  // namespace engine
