// Builders for the usual widget shapes, for scene and template code: each
// makes the objects, the RectTransforms and the wiring a widget needs.
#pragma once

#include <string>

#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/widgets/Toggle.h"

namespace engine::ui {

// A root canvas scaled from the 1920 x 1080 reference resolution.
Canvas& CreateCanvas(std::string name, RenderMode mode = RenderMode::ScreenSpaceOverlay, int sortingOrder = 0,
                     Transform* parent = nullptr, float matchWidthOrHeight = 0.5f);
// An element anchored at `anchor` (0..1 of the parent) with its pivot there too.
RectTransform& CreateRect(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size);
// An element that fills its parent.
RectTransform& CreateStretched(std::string name, RectTransform& parent);
Image& CreateImage(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color color = Color::white());
Text& CreateText(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                 std::string text, int fontSize = 36, TextAnchor alignment = TextAnchor::MiddleCenter);
// A button with a background image and a centred label child named "Text".
Button& CreateButton(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                     std::string label, int fontSize = 36);
// A horizontal slider: background, "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider& CreateSlider(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                     float minValue = 0.f, float maxValue = 1.f, float value = 0.f);
// A toggle: a box with a check mark child named "Checkmark".
Toggle& CreateToggle(std::string name, RectTransform& parent, Vec2 anchor, Vec2 position, float size, bool isOn);

}  // namespace engine::ui
