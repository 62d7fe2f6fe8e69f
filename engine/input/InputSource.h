// What feeds the input system each frame: the SDL device, an InputScript in
// tests, the autoplay bot. Every source writes through the same InputFeed, so
// a scripted touch is indistinguishable from a real one to everything above.
#pragma once

#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace engine {

// The layer a source writes into during its poll. Positions are pixels from
// the bottom-left of the screen. A feed lives only for the length of a poll.
class InputFeed {
public:
    virtual ~InputFeed() = default;

    // Began, Moved, Stationary (held, no movement), Ended or Canceled.
    virtual void Touch(int fingerId, TouchPhase phase, Vec2 position) = 0;
    // `delta` is given apart from the position: under pointer lock the
    // position stands still while the mouse still moves.
    virtual void MouseMove(Vec2 position, Vec2 delta) = 0;
    virtual void MouseButton(int button, bool down) = 0;
    virtual void MouseWheel(Vec2 delta) = 0;
    virtual void Key(KeyCode key, bool down) = 0;

    // Virtual controls, published under this source's own hold.
    virtual void SetAxis(std::string_view name, float value) = 0;
    virtual void WithdrawAxis(std::string_view name) = 0;
    virtual void PressButton(std::string_view name) = 0;
    // Releases the press and withdraws the source's hold on the name.
    virtual void ReleaseButton(std::string_view name) = 0;

    // Whether a real touch screen exists (without one the mouse stands in for touch 0).
    virtual void SetTouchSupported(bool supported) = 0;
    // The pointer lock the game asked for, so a device can apply it.
    virtual bool pointerLocked() const = 0;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame in the input phase with that frame's number.
    virtual void Poll(int frameCount, InputFeed& feed) = 0;
};

}  // namespace engine
