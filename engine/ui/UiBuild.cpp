/*
 * Assembles widgets from game objects, rectangles and components, and returns the component the
 * caller will work with. The builders stack: images and labels start from an anchored rectangle,
 * and buttons, sliders and toggles start from a background image whose object also carries the
 * widget component. Child parts are made before the widget is wired to them through Ref handles.
 * The objects own what is returned, so a reference is good only while its object lives.
 */
#include "engine/ui/UiBuild.h"

#include "engine/core/objects/GameObject.h"

namespace engine::ui {

namespace {
constexpr Color kPanelGrey{0.25f, 0.25f, 0.3f, 0.9f};
constexpr Color kFillColour{0.2f, 0.7f, 1.f, 1.f};
constexpr Color kHandleColour{0.95f, 0.95f, 0.95f, 1.f};
}  // namespace

Canvas& CreateCanvas(std::string name, RenderMode mode, int sortingOrder, Transform* parent, float match) {
    RectTransform& rt = CreateUiObject(std::move(name), parent);
    GameObject& go = rt.gameObject();
    auto* scaler = go.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920.f, 1080.f};
    scaler->matchWidthOrHeight = match;
    auto* canvas = go.AddComponent<Canvas>();
    canvas->SetRenderMode(mode);
    canvas->sortingOrder = sortingOrder;
    return *canvas;
}

// Sharing one point for anchor and pivot makes `position` an inset from the matching corner or
// edge of the parent: anchor (1, 1) with position (-10, -10) puts the top-right corner 10 units in
// from the parent's top-right.
RectTransform& CreateRect(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform& rt = CreateUiObject(std::move(name), parent);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

RectTransform& CreateStretched(std::string name, RectTransform& parent) {
    RectTransform& rt = CreateUiObject(std::move(name), parent);
    rt.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // With the anchors on the parent's corners, size is an offset from the parent's size, so zero
    // means an exact fit that follows the parent when it resizes.
    rt.SetSizeDelta({});
    rt.SetAnchoredPosition({});
    return rt;
}

Image& CreateImage(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size, Color color) {
    RectTransform& rt = CreateRect(std::move(name), parent, anchor, position, size);
    auto* img = rt.gameObject().AddComponent<Image>();
    img->color = color;
    return *img;
}

Text& CreateText(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size, std::string text,
                 int fontSize, TextAnchor alignment) {
    RectTransform& rt = CreateRect(std::move(name), parent, anchor, position, size);
    auto* t = rt.gameObject().AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->raycastTarget = false;  // labels let presses through to their button
    return *t;
}

Button& CreateButton(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                     std::string label, int fontSize) {
    Image& bg = CreateImage(std::move(name), parent, anchor, position, size, kPanelGrey);
    GameObject& go = bg.gameObject();
    auto* button = go.AddComponent<Button>();
    // The background doubles as the graphic the button acts on, so it has to exist before the
    // button is wired.
    button->targetGraphic = Ref<Graphic>(&bg);
    // The dereference relies on CreateImage having built this object around a RectTransform.
    RectTransform& labelRect = CreateStretched("Text", *go.GetComponent<RectTransform>());
    auto* t = labelRect.gameObject().AddComponent<Text>();
    t->text = std::move(label);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return *button;
}

Slider& CreateSlider(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size, float minValue,
                     float maxValue, float value) {
    Image& bg = CreateImage(std::move(name), parent, anchor, position, size, kPanelGrey);
    RectTransform& root = *bg.gameObject().GetComponent<RectTransform>();
    RectTransform& fillArea = CreateStretched("Fill Area", root);
    RectTransform& fill = CreateStretched("Fill", fillArea);
    fill.gameObject().AddComponent<Image>()->color = kFillColour;
    RectTransform& handleArea = CreateStretched("Handle Slide Area", root);
    RectTransform& handle = CreateUiObject("Handle", handleArea);
    // The anchors pin the handle to the left edge over the full height of its area, so only its
    // width comes from the size delta. A 300 x 40 slider gets a handle 40 wide and 40 tall.
    handle.SetAnchors({0.f, 0.f}, {0.f, 1.f});
    handle.SetSizeDelta({size.y, 0.f});
    auto* handleImage = handle.gameObject().AddComponent<Image>();
    handleImage->color = kHandleColour;
    auto* slider = bg.gameObject().AddComponent<Slider>();
    slider->targetGraphic = Ref<Graphic>(handleImage);
    slider->fillRect = Ref<RectTransform>(&fill);
    slider->handleRect = Ref<RectTransform>(&handle);
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    // The value goes in last, once the range and both rectangles it relates to are in place.
    slider->SetValueWithoutNotify(value);
    return *slider;
}

Toggle& CreateToggle(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, float size, bool isOn) {
    Image& box = CreateImage(std::move(name), parent, anchor, position, {size, size}, kPanelGrey);
    RectTransform& root = *box.gameObject().GetComponent<RectTransform>();
    // The mark is centred at 60% of the box: a box of 50 gets a mark of 30, with a margin of 10 on
    // each side.
    RectTransform& mark = CreateRect("Checkmark", root, {0.5f, 0.5f}, {}, {size * 0.6f, size * 0.6f});
    auto* markImage = mark.gameObject().AddComponent<Image>();
    markImage->color = kFillColour;
    // The mark lies over the box, so it must let presses through to the object that holds the
    // toggle.
    markImage->raycastTarget = false;
    auto* toggle = box.gameObject().AddComponent<Toggle>();
    toggle->targetGraphic = Ref<Graphic>(&box);
    toggle->graphic = Ref<Graphic>(markImage);
    toggle->SetIsOnWithoutNotify(isOn);
    return *toggle;
}

}  // namespace engine::ui
