// Small value types the UI shares: rectangles, the per-frame pointer the event
// system consumes, and the view of a camera as the UI needs it (projection
// both ways), so the UI does not depend on how cameras are built.
// Screen positions are pixels from the bottom-left of the screen.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle: (x, y) is the bottom-left corner.
struct UiRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr UiRect() = default;
    constexpr UiRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static UiRect MinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges included, so a tap on the border of a button counts.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool Overlaps(const UiRect& o) const {
        return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
    }
    UiRect Intersect(const UiRect& o) const {
        Vec2 lo{std::max(x, o.x), std::max(y, o.y)};
        Vec2 hi{std::min(xMax(), o.xMax()), std::min(yMax(), o.yMax())};
        return MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
    }
    // A point inside given in 0..1 of the rectangle.
    Vec2 PointAt(Vec2 normalized) const { return {x + width * normalized.x, y + height * normalized.y}; }
    Vec2 NormalizedOf(Vec2 p) const {
        return {width != 0.f ? (p.x - x) / width : 0.f, height != 0.f ? (p.y - y) / height : 0.f};
    }
    bool operator==(const UiRect& o) const {
        return min() == o.min() && size() == o.size();
    }
    std::string ToString() const;
};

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
    UiRect pixelRect;                           // the camera's viewport on the screen, pixels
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
