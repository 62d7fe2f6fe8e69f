// The game's view of input: static calls that read the engine's current
// InputSystem. With none set (before the engine starts, in a bare unit test)
// every call answers neutrally: no touches, nothing held, axes 0.
//
// Down/Up calls follow the edge rule: true for the frame of the edge outside
// fixed steps, and in exactly one fixed step (the first after the edge) inside.
// GetAxis and GetAxisRaw read the same virtual value: the registry does no
// smoothing, the publishers do.
#pragma once

#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace engine {

class Input {
public:
    // touches, in finger-id order
    static int touchCount();
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    static bool touchSupported();

    // mouse; buttons 0 left, 1 right, 2 middle
    static Vec2 mousePosition();
    static Vec2 mouseDelta();
    static Vec2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // keys (Escape is the phone's back key)
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // named virtual controls
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // pointer lock (relative mouse mode)
    static bool pointerLocked();
    static void SetPointerLocked(bool locked);

    // Whether the UI has taken this pointer (so the game should leave it alone).
    static bool IsPointerClaimed(int pointerId);
};

}  // namespace engine
