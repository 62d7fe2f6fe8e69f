// The demo's walking humanoid: a built skeleton with a box on each bone, an
// animator playing data/anim/Humanoid.json at walking pace, and a small
// steering behaviour that turns it so its root motion draws a circle.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kDemoWalkerObject = "Walker";

class DemoWalker final : public engine::Behaviour {
public:
    float forward = 0.5f;    // the "Forward" fed to the animator: walking
    float turnRate = -9.5f;  // degrees per second (left)

protected:
    void Update() override;
};

// Makes the walker at `position` facing `yaw` degrees.
engine::GameObject* AddDemoWalker(engine::Vec3 position, float yaw);

}  // namespace content
