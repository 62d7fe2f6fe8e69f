// Conversions between screen points, world points and UI rectangles.
// A null view means a screen-space canvas: its world space is the screen in
// pixels (x, y), so no camera is involved.
#pragma once

#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;
class Transform;

// The anchored position a world point maps to in a canvas rectangle, and
// whether the point is behind the camera.
struct CanvasPoint {
    Vec2 anchoredPosition;
    bool behind = false;
};

class RectUtil {
public:
    // Screen point of a world point of a canvas (null view: the point itself).
    static Vec2 WorldToScreenPoint(const UiView* view, Vec3 world);
    // The point on `rect`'s plane under a screen point, in `rect`'s local space.
    // False when the plane is edge-on to the view or behind it.
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screen, const UiView* view,
                                                   Vec2& local);
    static bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vec2 screen, const UiView* view,
                                                   Vec3& world);
    // The same without bringing the layout up to date first (the caller did).
    static bool ScreenPointToPlane(const Transform& t, Vec2 screen, const UiView* view, Vec3& world);
    static bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screen, const UiView* view);
    // Where a world point seen by `camera` lands in `canvasRect` (an element
    // of a screen-space canvas), as an anchored position for a centred child.
    static CanvasPoint WorldToCanvas(const UiView& camera, Vec3 world, RectTransform& canvasRect);
};

}  // namespace engine
