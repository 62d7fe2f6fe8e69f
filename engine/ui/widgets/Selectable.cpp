/*
 * Derives the selection state and tint on demand from the interactable flag, two pointer flags and
 * the canvas groups, so no stored state needs refreshing when one of them changes. Enabling
 * registers this object as the tint source of its target graphic, and disabling withdraws it and
 * forgets the pointer.
 */
#include "engine/ui/widgets/Selectable.h"

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/CanvasGroup.h"

namespace engine {

// Pointer flags are left at false, so a copy of a pressed control does not start out pressed.
Selectable::Selectable(const Selectable& o)
    : Behaviour(o),
      targetGraphic(o.targetGraphic),
      transition(o.transition),
      colors(o.colors),
      interactable_(o.interactable_) {}

void Selectable::SetInteractable(bool value) { interactable_ = value; }

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    return SelectionStateWith(CanvasGroup::AllowsInteraction(gameObject()));
}

Selectable::SelectionState Selectable::SelectionStateWith(bool groupsAllowInteraction) const {
    // The order is the priority: disabled beats pressed, and pressed beats highlighted. A press
    // therefore keeps its state when the pointer slides off, until the release.
    if (!interactable_ || !groupsAllowInteraction) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    // Tested before the canvas groups are asked, so an untinted control skips that query.
    if (transition != Transition::ColorTint) return Color::white();
    return CurrentTint(CanvasGroup::AllowsInteraction(gameObject()));
}

Color Selectable::CurrentTint(bool groupsAllowInteraction) const {
    if (transition != Transition::ColorTint) return Color::white();
    Color c = colors.normalColor;
    switch (SelectionStateWith(groupsAllowInteraction)) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    return c * colors.colorMultiplier;
}

void Selectable::Awake() {
    if (targetGraphic.isNull()) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    if (Graphic* g = targetGraphic.get()) g->tintSource_ = Ref<Selectable>(this);
}

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    // Another selectable may have claimed the same graphic since, and its registration must
    // survive this one being disabled.
    if (Graphic* g = targetGraphic.get(); g && g->tintSource_ == this) g->tintSource_.reset();
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnPointerDown(PointerEventData&) {
    // Only the press depends on being interactable; release and exit always clear their flags, so
    // neither sticks when the control is switched off in between.
    if (IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }

}  // namespace engine
