// An on/off switch: a click flips isOn; every change raises onValueChanged
// with the new state (bound calls without a constant receive it) and shows or
// hides the check mark graphic.
#pragma once

#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the check mark
    UiEvent<bool> onValueChanged;

    Toggle() = default;
    Toggle(const Toggle& o)
        : Selectable(o), graphic(o.graphic), onValueChanged(o.onValueChanged), isOn_(o.isOn_) {}

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& e) override;

    static void DeclareReceivers(ReceiverTable& t);

protected:
    void OnEnable() override;

private:
    void UpdateGraphic();
    bool isOn_ = true;
};

}  // namespace engine
