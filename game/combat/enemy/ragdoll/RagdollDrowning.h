// Keeps a drowned ragdoll afloat at the water surface. Each physics step
// while started: once the player has no sight line to the ragdoll, the
// ragdoll (its root, not the hips this sits on) goes back to its pool;
// otherwise the hips are pushed up by 1100 x their depth under the surface,
// their horizontal speed clamped to 0.5 m/s, their spin about the vertical
// stopped, and they are drawn toward the surface. Starting stops the hips;
// a disable stops the floating.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Combat {

class RagdollDrowning : public engine::Behaviour {
public:
    static constexpr float FloatingForсe = 1100.f;
    static constexpr float ClampVelocity = 0.5f;  // m/s

    float waterHight = 0.f;
    engine::Ref<engine::Rigidbody> hips;
    bool isInit = false;

    void Init(engine::Transform* hipsTransform, float surfaceHeight);
    void Init(float surfaceHeight);  // the hips are this object's

protected:
    void FixedUpdate() override;
    void OnDisable() override { isInit = false; }
};

}  // namespace Game::Combat
