// A timeline of input for tests and the autoplay bot: touches, mouse, keys and
// virtual axis and button writes at frame numbers, fed through the same layer
// as the devices. Entries of one frame apply in the order they were added; a
// poll applies every entry due at or before its frame, so a skipped frame
// number delays entries rather than losing them.
//
//   InputScript s;
//   s.Touch(1, 0, TouchPhase::Began, 100, 100)
//    .Touch(2, 0, TouchPhase::Moved, 120, 100)
//    .Touch(3, 0, TouchPhase::Ended, 120, 100)
//    .KeyDown(1, KeyCode::Space).KeyUp(2, KeyCode::Space)
//    .Axis(1, "Horizontal", 0.5f);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class InputScript final : public InputSource {
public:
    InputScript& Touch(int frame, int fingerId, TouchPhase phase, float x, float y);
    // Began at `from` on `frame`, moving in equal steps to reach `to` after
    // `frames` frames, Ended there one frame later.
    InputScript& Drag(int frame, int fingerId, Vec2 from, Vec2 to, int frames);
    InputScript& KeyDown(int frame, KeyCode key);
    InputScript& KeyUp(int frame, KeyCode key);
    // The mouse delta is the distance from the script's previous mouse position.
    InputScript& MouseMove(int frame, float x, float y);
    InputScript& MouseDown(int frame, int button);
    InputScript& MouseUp(int frame, int button);
    InputScript& MouseWheel(int frame, float dx, float dy);
    // Virtual controls under the script's own hold: an axis keeps its value
    // until written again or withdrawn; Release also ends the button's hold.
    InputScript& Axis(int frame, std::string_view name, float value);
    InputScript& WithdrawAxis(int frame, std::string_view name);
    InputScript& Press(int frame, std::string_view name);
    InputScript& Release(int frame, std::string_view name);

    void Poll(int frameCount, InputFeed& feed) override;

    size_t size() const { return entries_.size(); }
    // Every entry has been applied.
    bool finished() const { return next_ >= entries_.size(); }

private:
    enum class Kind { Touch, Key, MouseMove, MouseButton, MouseWheel, Axis, WithdrawAxis, Press, Release };
    struct Entry {
        int frame = 0;
        Kind kind = Kind::Touch;
        int id = 0;  // finger, key or mouse button
        TouchPhase phase = TouchPhase::Began;
        bool down = false;
        Vec2 value;  // position, wheel delta, or axis value in x
        std::string name;
    };
    InputScript& Add(Entry entry);

    std::vector<Entry> entries_;  // sorted by frame, stable
    size_t next_ = 0;
    Vec2 lastMouse_;
};

}  // namespace engine
