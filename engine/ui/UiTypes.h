// Small value types the UI shares (rectangles are engine/math's Rect, whose
// edge-inclusive containment is the UI's hit rule): the per-frame pointer the event
// system consumes, and the view of a camera as the UI needs it (projection
// both ways), so the UI does not depend on how cameras are built.
// Screen positions are pixels from the bottom-left of the screen.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {

// Same numbers as the touch phases of the input layer.
enum class PointerPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One pointer (a finger, or the mouse as touch 0) in one frame, as the event
// system receives it. The event system sets `claimed` when the pointer went
// down on the UI: the game's own controls then leave that pointer alone.
struct UiPointer {
    int id = 0;
    Vec2 position;  // pixels from the bottom-left
    Vec2 delta;     // movement since the previous frame
    PointerPhase phase = PointerPhase::Began;
    bool claimed = false;
};

struct UiRay {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// What the UI needs to know of a camera. Filled by whoever owns cameras (the
// renderer) or by tests; empty functions mean "cannot project".
struct UiView {
    Rect pixelRect;                           // the camera's viewport on the screen, pixels
    Vec3 position;                              // the camera's world position
    Quat rotation;                              // and rotation (world-space UI faces it)
    std::function<Vec3(Vec3)> worldToScreen;    // x, y pixels; z = distance, negative behind
    std::function<UiRay(Vec2)> screenPointToRay;

    bool canProject() const { return static_cast<bool>(worldToScreen); }
    // Viewport point: 0..1 across the camera's pixel rect, z as for screen points.
    Vec3 WorldToViewport(Vec3 world) const;
    Vec2 ViewportToScreen(Vec2 viewport) const { return pixelRect.PointAt(viewport); }
};

}  // namespace engine
