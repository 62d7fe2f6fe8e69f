// The touch-drag camera source: a finger dragged over the part of the screen
// the UI did not claim publishes the camera axes "Mouse X"/"Mouse Y" (its
// movement this frame times `sensitivity`) into the virtual-controls registry.
//
// It follows one finger, the lowest unclaimed one, from when it is picked up
// until it lifts or the UI claims it; while it follows, it writes every frame
// (0 for a finger held still) and withdraws when the finger is gone.
#pragma once

#include "engine/input/VirtualControls.h"

namespace engine {

class InputSystem;

class TouchDragCamera {
public:
    static constexpr ControlOwner kOwner = kEngineOwnerBit | 2;

    float sensitivity = 0.1f;  // axis units per pixel

    // Once per frame after the UI has seen the pointers.
    void Publish(const InputSystem& input, VirtualControls& controls);
    void Withdraw(VirtualControls& controls);
    // The finger followed, or -1.
    int finger() const { return finger_; }

private:
    int finger_ = -1;
    ControlHandle x_, y_;
};

}  // namespace engine
