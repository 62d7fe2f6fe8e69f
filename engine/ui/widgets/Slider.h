// A value picked by dragging along a bar: clamped to min..max, optionally
// whole numbers. Every change raises onValueChanged with the new value (a
// bound call without a constant receives it: SetSoundVolume(float)); the
// fill and handle rectangles follow the value.
#pragma once

#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    Slider() = default;
    Slider(const Slider& o);

    float value() const { return ClampValue(value_); }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    static void DeclareReceivers(ReceiverTable& t);

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    void UpdateVisuals();
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    float value_ = 0.f;
};

}  // namespace engine
