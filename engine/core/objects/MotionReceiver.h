// A component that moves its object by a displacement instead of having the
// transform written directly (the character controller). The animator hands
// applied root motion to the first MotionReceiver on the animated object, so
// collisions and steps still apply; without one it writes the transform.
#pragma once

#include "engine/math/Vector.h"

namespace engine {

class MotionReceiver {
public:
    virtual ~MotionReceiver() = default;
    // Moves the object by `motion` (world space, metres) as the component's
    // own rules allow; a disabled receiver does nothing.
    virtual void ReceiveMotion(const Vec3& motion) = 0;
};

}  // namespace engine
