// Test probes over the live UI tree: find widgets by path, name or text,
// click and drag them through the event system (so whatever covers a widget
// still gets the press), and read every text on screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"

namespace engine {

class UiProbe {
public:
    static constexpr int kPointerId = 90;  // apart from real fingers

    // "A/B/C": a root (or any object) named A, then the child path, inactive
    // objects included. Without '/': the first object with that name.
    static GameObject* Find(std::string_view pathOrName);
    // The first object whose Text shows `text` (raw string, or without tags).
    static GameObject* FindByText(std::string_view text);
    template <class T>
    static T* Get(std::string_view pathOrName) {
        GameObject* g = Find(pathOrName);
        return g ? g->GetComponent<T>() : nullptr;
    }

    // Presses and releases at the widget's screen centre. True when the
    // press landed on the widget or something inside it (false: it is
    // hidden, off screen or covered).
    static bool Click(GameObject& widget, int pointerId = kPointerId);
    static bool ClickAt(Vec2 screen, int pointerId = kPointerId);
    // Presses at the centre, moves by `delta` in `steps` events, releases.
    static bool Drag(GameObject& widget, Vec2 delta, int steps = 5, int pointerId = kPointerId);
    static bool DragAt(Vec2 from, Vec2 to, int steps = 5, int pointerId = kPointerId);

    // Raw strings of the texts on screen (active, enabled), in draw order.
    static std::vector<std::string> Texts();
    // The same under one object (inactive objects skipped).
    static std::vector<std::string> Texts(GameObject& root);
    static Vec2 ScreenCenter(GameObject& widget);
};

}  // namespace engine
