// Keeps the fast-moving hero from passing through thin things between two
// fixed steps: while airborne, a ray along the step's movement finds what
// the body jumped past. A solid hit puts the body back just before it with
// its speed capped at 5 m/s; a trigger on the way hears the trigger entry of
// the player's collider, as if the body had touched it.
//
// Decisions:
// - The ray skips the body's own colliders (it starts behind them at speed).
// - The trigger entry goes to the enabled behaviours of the trigger's object
//   and, for a trigger on another body's child, of the body's object, the
//   way the physics step delivers it.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Game::Character {

namespace CharacterController {
class AnimationController;
}

class DontGoThroughThings : public engine::Behaviour {
public:
    static constexpr float minDeltaTime = 0.3f;  // s on the fixed-step clock
    static constexpr float kMaxSpeedAfterHit = 5.f;  // m/s

    bool sendTriggerMessage = false;
    uint32_t layerMask = ~0u;
    float skinWidth = 0.1f;
    float minimumExtent = 0.f;
    float partialExtent = 0.f;
    float previousTime = 0.f;
    engine::Vec3 previousPosition;
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<CharacterController::AnimationController> controller;
    engine::Vec3 offset{0.f, 1.f, 0.f};

    // Animation events and scene bindings: the remembered position.
    void SetPrevPostion();
    void SetPrevPostion(engine::Vec3 newPosition);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void SendTriggerEnter(engine::Collider& trigger);
};

}  // namespace Game::Character
