// Scripted pointers for tests and the autoplay bot: press, move and release
// fingers by id; each frame reports at most one phase change per finger (a
// press and release in one frame show as Began, then Ended a frame later).
#pragma once

#include <map>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine {

class PointerScript {
public:
    void Press(int id, Vec2 position);
    void MoveTo(int id, Vec2 position);
    void Release(int id);
    void Cancel(int id);
    void PressBackKey() { backKey_ = true; }
    bool held(int id) const { return fingers_.count(id) != 0; }
    bool empty() const { return fingers_.empty() && !backKey_; }

    // Appends this frame's pointers and consumes the back key.
    void Fill(std::vector<UiPointer>& out, bool& backKeyDown);

private:
    struct Finger {
        Vec2 position;
        Vec2 reported;
        bool began = false;
        bool release = false;
        bool cancel = false;
    };
    std::map<int, Finger> fingers_;
    bool backKey_ = false;
};

}  // namespace engine
