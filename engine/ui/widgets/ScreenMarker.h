// An on-screen indicator for a world object (a quest target): placed at the
// object's screen point while that lies inside the inner viewport rectangle
// (80 % of the view by default), else on that rectangle's border along the
// line from the centre, with an optional edge arrow pointing out. A point
// behind the camera is mirrored to the opposite border, so the mark shows on
// the side to turn to.
#pragma once

#include "engine/render/camera/Camera.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

struct MarkerPlacement {
    Vec2 viewport;        // 0..1 of the camera's view
    Vec2 screen;          // pixels from the bottom-left
    bool inside = false;  // the point itself was shown (not clamped to the border)
    bool behind = false;
    float angle = 0.f;    // degrees, direction from the centre (0 = right, 90 = up)
};

class ScreenMarker : public Behaviour {
public:
    Ref<Transform> target;
    Vec3 offset;  // world offset of the marked point from the target
    Rect viewportRect{0.1f, 0.1f, 0.8f, 0.8f};
    Vec2 center{0.5f, 0.5f};
    Ref<Camera> camera;          // empty: the main camera
    Ref<RectTransform> arrow;    // shown on the border only, turned outward

    // Where a mark for `targetPosition` (+ `offset`) goes in `view`.
    static MarkerPlacement Place(const UiView& view, Vec3 targetPosition, Vec3 offset,
                                 Rect viewportRect = {0.1f, 0.1f, 0.8f, 0.8f}, Vec2 center = {0.5f, 0.5f});
    // The point where the line from `center` towards `p` leaves `rect`.
    static Vec2 ClampToBorder(Vec2 center, Vec2 p, const Rect& rect);
    const MarkerPlacement& placement() const { return placement_; }

protected:
    void LateUpdate() override;

private:
    MarkerPlacement placement_;
};

// Turns a world-space canvas (or any object) to face its camera each frame:
// health bars and world labels stay readable from every side.
class FaceCamera : public Behaviour {
public:
    Ref<Camera> camera;  // empty: the main camera

protected:
    void LateUpdate() override;
};

}  // namespace engine
