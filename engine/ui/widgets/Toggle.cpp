/*
 * Keeps the check mark's alpha in step with the switch state; clicks and the named receiver both
 * go through the setter that raises the event.
 */
#include "engine/ui/widgets/Toggle.h"

#include "engine/core/objects/GameObject.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (isOn_ == value) return;
    // Stored before the event, so a listener that sets the same value again returns at once.
    isOn_ = value;
    UpdateGraphic();
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->canvasAlpha = isOn_ ? 1.f : 0.f;
}

void Toggle::DeclareReceivers(ReceiverTable& t) {
    Selectable::DeclareReceivers(t);
    t.Add("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
