// The shared part of buttons, toggles and sliders: the interactable flag
// (also switched off by an enclosing canvas group), the pointer state and the
// colour tint of the target graphic (drawing only; the graphic's own colour
// stays what code set).
#pragma once

#include "engine/ui/events/EventData.h"
#include "engine/ui/widgets/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1.f;
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable, and allowed by every enclosing canvas group.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    SelectionState SelectionStateWith(bool groupsAllowInteraction) const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // The tint the target graphic is drawn with now.
    Color CurrentTint() const;
    // The same, with what the canvas groups over this object allow already known.
    Color CurrentTint(bool groupsAllowInteraction) const;

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace engine
