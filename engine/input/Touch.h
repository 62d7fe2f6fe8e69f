// One finger on the screen as the game sees it in a frame, and the same
// finger as a pointer handed to the UI's event system.
#pragma once

#include "engine/math/Vector.h"

namespace engine {

// Numbers as the game knows them: Began 0 ... Canceled 4.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = -1;
    Vec2 position;        // pixels from the bottom-left of the screen
    Vec2 deltaPosition;   // movement since the previous frame; zero in the frame it began
    // A default touch (an out-of-range GetTouch) reads as already gone, so a
    // reader waiting for Began never acts on it.
    TouchPhase phase = TouchPhase::Canceled;
};

// A pointer as the UI receives it. `claimed` is set once the UI has taken the
// pointer for a widget; the game's own controls then leave it alone until the
// finger lifts.
struct Pointer {
    int id = -1;
    Vec2 position;
    Vec2 delta;
    TouchPhase phase = TouchPhase::Canceled;
    bool claimed = false;
};

constexpr bool IsTouchOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace engine
