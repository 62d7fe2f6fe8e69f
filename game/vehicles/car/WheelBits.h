// The car's wheel components: which wheels steer (SteeringWheels, on the
// car), and the wheel model that follows its collider and the collider's
// radius that grows in the air so a car does not catch on kerbs when it lands
// (SimpleWheelController, on each wheel).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/WheelCollider.h"
#include "game/foundation/SlowUpdateProc.h"

namespace Game::Vehicle {

class SteeringWheels : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::WheelCollider>> Wheels;  // the wheels that steer
};

class SimpleWheelController : public engine::Behaviour {
public:
    static constexpr float kSlowUpdatePeriod = 0.1f;  // s
    static constexpr float kMaxRadiusFactor = 1.5f;

    engine::Ref<engine::WheelCollider> Wheel;     // the one on this object when not set
    engine::Ref<engine::Transform> WheelModel;    // the first child when not set
    engine::Ref<engine::Transform> WheelPoint;    // a bike wheel's model takes x and z from it
    bool IsBikeWheel = false;
    float startWheelRadius = 0.f;
    float maxWheelRadius = 0.f;
    std::shared_ptr<GlobalComponent::SlowUpdateProc> slowUpdate;  // made when it wakes

    // The collider's radius back to its start.
    void ResetWheelCollider();

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void SlowUpdate();
};

}  // namespace Game::Vehicle
