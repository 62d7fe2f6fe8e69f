// The bench car: a 1500 kg box on four wheel colliders, the plainest vehicle
// there is. Wheel tests, the wheel benchmark and the demo scene build it; the
// real vehicle templates bring their own tuning.
#pragma once

#include <array>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace content {

struct BenchCarTuning {
    static constexpr float kMass = 1500.f;           // kg
    static constexpr float kWidth = 1.8f;            // m, the body box
    static constexpr float kHeight = 0.8f;           // m
    static constexpr float kLength = 4.2f;           // m
    static constexpr float kTrack = 1.6f;            // m between the left and right wheel centres
    static constexpr float kWheelBase = 2.7f;        // m between the front and rear wheel centres
    static constexpr float kWheelHeight = -0.3f;     // m, wheel centres below the body's middle
    static constexpr float kWheelRadius = 0.35f;     // m
    static constexpr float kWheelMass = 20.f;        // kg
    static constexpr float kSuspensionDistance = 0.3f;  // m
    static constexpr float kSpring = 35000.f;        // N/m
    static constexpr float kDamper = 4500.f;         // N s/m
    static constexpr float kTargetPosition = 1.f;    // rides on the springs
};

struct BenchCar {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    // Front left, front right, rear left, rear right.
    std::array<engine::WheelCollider*, 4> wheels{};
    bool IsFront(size_t i) const { return i < 2; }
};

// Builds a bench car whose body's middle is at `position`, turned by `yaw`
// degrees. `visuals` adds a drawn body and wheels that follow the colliders.
BenchCar BuildBenchCar(engine::Vec3 position, float yaw = 0.f, bool visuals = false);

// The body's height above flat ground when the car rests on its springs.
float BenchCarRideHeight();

// Drives its object's bench car from the "Vertical" (throttle) and
// "Horizontal" (steer) axes: all four wheels pull, the front ones steer, and
// with no throttle the brakes hold the car.
class BenchCarDriver final : public engine::Behaviour {
public:
    float motorTorque = 600.f;  // N m per wheel at full throttle
    float holdBrake = 200.f;    // N m per wheel with no throttle
    float steerMaxAngle = 30.f;  // degrees

protected:
    void FixedUpdate() override;
};

// Puts its object where a wheel collider says its wheel is (a drawn wheel).
class BenchWheelModel final : public engine::Behaviour {
public:
    engine::Ref<engine::WheelCollider> wheel;

protected:
    void LateUpdate() override;
};

}  // namespace content
