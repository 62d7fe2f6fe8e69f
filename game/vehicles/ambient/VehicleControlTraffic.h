// The second-layer car: four physics wheels with springs and friction
// curves, a gearbox with an automatic mode and an efficiency table, and its
// engine, crash, horn, nitro and brake sounds. The driver (AIVehicle on the
// same object, whose vehicleStatus decides who drives) writes steer,
// throttle and brake every frame; the car reads them every physics step.
// Speeds here are in the layer's car unit (m/s x kCarSpeedUnit).
//
// Rules:
// - The tyre stiffness divides by slip + slip2, floored at kMinSlipSum: the
//   sum is 0 at the start and once divided by it the stiffness was infinite.
// - A car body hitting a walker of the layer at kKillSpeed or more along the
//   contact kills it (Dead) with the push along the car's velocity, scaled
//   so the pushed bone takes the car's own velocity (a unit direction times
//   the walker's push factor would fling it at hundreds of m/s).
// - Brake lights, reverse lights, ground kinds, doors and drift are carried
//   by the template without behaviour.
#pragma once

#include <array>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/drawables/ParticleSystem.h"

class AIVehicle;

class VehicleControlTraffic : public engine::Behaviour {
public:
    static constexpr float kMinSlipSum = 0.01f;  // floor of slip + slip2 under the stiffness
    static constexpr float kKillSpeed = 7.f;     // m/s along the contact that kills a walker
    static constexpr float kMaxRPM = 5500.f;
    static constexpr float kOverRevRPM = 5200.f;
    static constexpr float kEfficiencyTableStep = 250.f;  // rpm
    static constexpr float kAirForce = 5000.f;            // N down per wheel in the air
    static constexpr float kIdleBrake = 1000.f;           // N m with no throttle or in neutral
    static constexpr float kLimitBrake = 2000.f;          // N m above the speed limits

    struct ConnectWheel {
        bool frontWheelDrive = true;
        engine::Ref<engine::Transform> frontRight, frontLeft;
        bool backWheelDrive = true;
        engine::Ref<engine::Transform> backRight, backLeft;
    };
    struct WheelSetting {
        float Radius = 0.4f;    // m
        float Weight = 1000.f;  // kg
        float Distance = 0.2f;  // m of suspension travel
    };
    struct CarWheels {
        ConnectWheel wheels;
        WheelSetting setting;
    };
    struct CarLights {
        engine::Ref<engine::GameObject> headlight;
        std::vector<engine::Ref<engine::GameObject>> brakeLights, reverseLights;
    };
    struct CarSounds {
        engine::Ref<engine::AudioSource> IdleEngine, crash, horn, nitro, closeDoor, openDoor, breakSound;
    };
    struct HitGround {
        std::string tag = "street";
        bool grounded = false;
        engine::Ref<engine::AudioSource> brakeSound, groundSound;
        engine::Color brakeColor;
    };
    struct CarSetting {
        engine::Ref<engine::Transform> carSteer;
        std::vector<HitGround> hitGround;
        float springs = 25000.f;
        float dampers = 1500.f;
        float carPower = 120.f;
        float brakePower = 8000.f;
        engine::Vec3 shiftCentre{0.f, -0.8f, 0.f};
        float maxSteerAngle = 25.f;
        float shiftDownRPM = 1500.f, shiftUpRPM = 2500.f, idleRPM = 500.f;
        float stiffness = 2.f;
        bool automaticGear = true;
        std::vector<float> gears{-10.f, 9.f, 6.f, 4.5f, 3.f, 2.5f};
        float LimitBackwardSpeed = 60.f, LimitForwardSpeed = 220.f;
    };
    struct WheelComponent {
        engine::Ref<engine::Transform> wheel;
        engine::Ref<engine::WheelCollider> collider;
        engine::Vec3 startPos;
        float rotation = 0.f;   // degrees rolled
        float rotation2 = 0.f;  // shown steer angle
        float maxSteer = 0.f;
        bool drive = false;
        float pos_y = 0.f;
    };

    CarWheels carWheels;
    CarLights carLights;
    CarSounds carSounds;
    CarSetting carSetting;
    std::array<engine::Ref<engine::ParticleSystem>, 4> Particle;
    bool funnyVehicle = false;
    bool isDriftCar = false;

    // State.
    float steer = 0.f, accel = 0.f;
    bool brake = false;
    float curTorque = 100.f;
    float powerShift = 100.f;
    float speed = 0.f, lastSpeed = -10.f;
    bool carOff = true;
    static constexpr std::array<float, 22> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.f,
                                                           1.f,   0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                                           0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float shiftDelay = 0.f;
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0.f;
    bool Backward = false;
    float wantedRPM = 0.f;
    float w_rotate = 0.f;
    float slip = 0.f, slip2 = 0.f;
    engine::Vec3 steerCurAngle;
    engine::Ref<engine::Rigidbody> myRigidbody;
    std::vector<WheelComponent> wheels;  // front right, front left, back right, back left

    // The efficiency at `rpm` (index whole(rpm / 250), limited to the table).
    static float Efficiency(float rpm);
    // The tyre stiffness for a slip sum, floored.
    static float TyreStiffness(float stiffness, float slipSum);

    WheelComponent SetWheelComponent(engine::Transform* wheel, float maxSteer, bool drive, float pos_y);
    void ShiftUp();
    void ShiftDown();
    // One physics step of `dt` seconds (what FixedUpdate runs).
    void PhysicsStep(float dt);
    AIVehicle* driver() const { return driver_.get(); }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    void Gearbox();
    void WheelStep(WheelComponent& w, bool rear, float dt, float& rpmSum);
    void ShowWheel(WheelComponent& w, size_t index, float dt);
    void EngineSound();
    engine::Ref<AIVehicle> driver_;
    bool started_ = false;
};
