// Keeps a drowned ragdoll afloat at the water surface. So far it holds the
// hips and the surface height it was started with; the floating comes with
// the ragdolls of the NPCs.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace Game::Combat {

class RagdollDrowning : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> hips;
    float waterHeight = 0.f;
    bool started = false;

    void Init(engine::Transform* hipsTransform, float surfaceHeight) {
        hips = engine::Ref<engine::Transform>(hipsTransform);
        waterHeight = surfaceHeight;
        started = true;
    }
};

}  // namespace Game::Combat
