// A static prop (bench, hydrant, barrier) that turns into a physical body
// when hit hard enough: by a vehicle or a thrown body, an explosion, the
// super kick or the rope drag. Switched off (for example with its sector)
// while it owns a body, it drops the body and goes back to its home pose.
//
// On release it gets a body of BodyMass once and, for the next
// RigidbodyClampSpeedPeriod seconds, its speed is held at MaxVelocity after
// every frame. A prop whose body cannot be added counts as released.
//
// An animated prop (isAnimated) stops the clip player on its object at every
// release, so the clip no longer poses what physics now moves, and plays it
// again from the start once it is back at its home pose.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/loop/Routine.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {
class Rigidbody;
}

namespace Game::GlobalComponent {

class PseudoDynamicObject : public engine::Behaviour {
public:
    static constexpr float RigidbodyClampSpeedPeriod = 5.f;  // s

    int32_t BodyMass = 100;     // kg
    float StayImpulse = 1000.f;  // N s: a weaker contact leaves it standing
    float MaxVelocity = 75.f;    // m/s while the cap runs
    bool isAnimated = false;     // its object's SimpleClipPlayer stops on release, plays again at home
    bool IsDebug = false;

    PseudoDynamicObject() = default;
    PseudoDynamicObject(const PseudoDynamicObject& o);

    void ReplaceOnDynamic(engine::Vec3 force, engine::Vec3 torque);
    bool alreadyDynamic() const { return alreadyDynamic_; }
    engine::Rigidbody* ownRigidbody() const;
    engine::Vec3 initialPosition() const { return initialPosition_; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine ClampSpeed();
    void SetAnimationPlaying(bool playing);

    engine::Vec3 initialPosition_;
    engine::Quat initialRotation_;
    engine::Ref<engine::Rigidbody> ownRigidbody_;
    bool alreadyDynamic_ = false;
};

}  // namespace Game::GlobalComponent
