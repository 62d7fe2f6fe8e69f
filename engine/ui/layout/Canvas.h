// The root of a UI tree: how it maps to the screen, its drawing order, and the
// scaler that sizes it from a reference resolution.
//
// Modes: a screen-overlay canvas covers the screen, and its world space is the
// screen in pixels. A camera canvas covers its camera's viewport the same way
// (it does not interleave with 3D geometry: every canvas draws after the 3D
// pass, camera canvases below overlay ones). A world canvas is a rectangle in
// the world seen through its camera (health bars, world labels).
// Draw order and hit-test order: world, then camera, then overlay canvases;
// within a mode by sortingOrder, then tree order (later draws on top). A
// nested canvas belongs to its parent canvas unless it sets overrideSorting.
#pragma once

#include <optional>

#include "engine/core/objects/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    int sortingOrder = 0;
    bool overrideSorting = false;  // a nested canvas with its own place in the order
    // The camera of a camera or world canvas (empty: the main camera).
    Ref<Camera> worldCamera;

    bool isRootCanvas() const;
    // The canvas this one sorts and draws with (itself when root or overriding).
    Canvas* sortingCanvas();
    Canvas* rootCanvas();
    RectTransform* rectTransform() const;
    // From a CanvasScaler on the root canvas's object, else 1.
    float scaleFactor() const;
    // The screen area a screen-space canvas covers.
    Rect pixelRect() const;
    // The camera view used to project a camera or world canvas (none for overlay).
    std::optional<UiView> view() const;
    // The view pointer positions are converted with: world canvases only
    // (screen-space canvases live in screen pixels).
    std::optional<UiView> eventView() const;
    // (mode, sortingOrder) part of the draw order; tree order breaks ties.
    int modeRank() const;

    // Sizes and places a root canvas's rectangle from the screen and scaler.
    void UpdateRoot();
    // UpdateRoot, then layout groups, fitters and every element's Transform.
    void UpdateLayout();
    // UpdateLayout on every enabled root canvas.
    static void ForceUpdateCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
};

// Scales a screen-space canvas: constant pixels, or with the screen size from
// a reference resolution, matching width (0) or height (1) or in between.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920.f, 1080.f};
    float matchWidthOrHeight = 0.f;
    float scaleFactor = 1.f;  // constant-pixel mode

    float ComputeScale(Vec2 screenSize) const;
};

}  // namespace engine
