// The invisible pooled driver of a civil traffic car. The traffic manager
// parents it under a fresh car and starts it on a lane; it then drives the
// car's body with forces and wheel torques along the lanes, keeps a cruise
// speed under the points' speed limits, slows in corners, stops behind
// whatever its look-ahead trigger touches (cars, people, the stop boxes of
// red lights), sounds the horn while blocked, and hands the car back when it
// is left outside the active sectors. It stops when it goes back to its pool.
//
// The look-ahead box is a trigger on the driver object, a child of the car's
// body: by the engine's rule such a trigger never reports its own body's
// colliders, so it never sees its own car.
//
// Decisions:
// - The driving runs on physics steps (its forces are physics), with the
//   step's time as the frame time; the start-speed choice runs once per step.
// - The steer factor 1 - |speed| / (1.2 x MaxSpeed / 3.6) is clamped at 0
//   (a car faster than that steers straight, never the other way), and is 0
//   for a MaxSpeed of 0.
// - The off-lane distance of a segment whose start and end coincide is 0.
// - A car in the air neither steers, drives nor checks its sector.
// - A car more than 3 m short of its lane's start (along the lane) heads for
//   the start, not the lane's end. The next lane is taken 3 m before the
//   crossing and starts on its far side: heading straight for its end, a car
//   turning left cut the corner through the oncoming lanes' stop line, head
//   on into the queue waiting there, and the two stood nose to nose for good.
// - Init puts the car on its wheels (off its parking substrate).
// - Of the triggers in the look-ahead box only the stop boxes (on
//   "TrafficPseudoObstacles") block the road: another car's look-ahead box,
//   or any other zone with nothing in it, would stop two cars that merely
//   look at each other (passing in a crossing, say) for good.
// - The slow-update countdown is bound to its driver when the driver wakes:
//   a copy of the template would otherwise run the template's slow update.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Routine.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/foundation/pools/IInitable.h"
#include "game/foundation/SlowUpdateProc.h"
#include "game/vehicles/roads/RoadPoint.h"

namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Traffic {

class TrafficDriver : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    static constexpr float StabilizationForce = 1000000.f;
    static constexpr float ReturnToLineSpeed = 3.f;
    static constexpr float LineFollowAccuracy = 0.1f;
    static constexpr float SpeedAccuracy = 0.1f;
    static constexpr float MinSpeedValue = 0.2f;
    static constexpr float StayTimeout = 0.3f;
    static constexpr float CollideTriggerSpeedCoef = 1.2f;
    static constexpr float MinTriggerSize = 2.f;
    static constexpr float KlaxonTimeoutMin = 3.f, KlaxonTimeoutMax = 15.f;
    static constexpr float SpeedLimitDistance = 30.f;
    static constexpr float SpeedLimit = 100.f;  // km/h
    static constexpr float OnBrakeForceMultiplier = 3.f, OnBrakeForceRate = 3.f;
    static constexpr float AccelerationImitationRate = 0.4f;
    static constexpr float MinPitch = 0.35f, MaxPitch = 1.1f;
    static constexpr const char* PseudoObstaclesLayerName = "TrafficPseudoObstacles";
    static constexpr float CalculateStartSpeedTime = 1.f;
    static constexpr float kSlowUpdatePeriod = 0.5f;  // s, trigger length and sector check
    static inline int PseudoObstacleLayerNumber = -1;
    // m: a car further short of its lane's start than this heads for the start.
    static constexpr float LaneEntryDistance = 3.f;

    engine::Ref<engine::Rigidbody> RootBody;
    engine::Ref<engine::Transform> InitialPoint;
    engine::Ref<engine::AudioSource> EngineAudioSource;
    bool IsControlled = true;
    int32_t pullForce = 300000, engineTorque = 10000, rotateForce = 10000;
    float brakeTorque = 50.f;
    int32_t steerMaxAngle = 60;
    std::shared_ptr<RoadPoint> fromPoint, toPoint;
    engine::Vec3 target, startLine;
    int32_t line = 1;
    float cruiseVel = 20.f;  // km/h
    engine::Ref<Vehicle::DrivableVehicle> drivableVehicle;
    float speed = 0.f;  // m/s forward
    float stayTimeout = 0.f;
    float klaxonTimeout = KlaxonTimeoutMin;
    float initTime = 0.f;
    engine::Vec3 initPoint;
    bool roadBlocked = false;
    float accelerationImitation = 1.f;
    float steer = 0.f;
    engine::Ref<Vehicle::DrivableVehicle> lastVehicle;
    engine::Ref<engine::GameObject> pseudoObsacleObject;
    bool calculateStartSpeed = false;
    float onBrakeForceMultiplier = OnBrakeForceMultiplier;
    float engineTarget = 0.f;  // current engine pitch
    int klaxonCount = 0;       // horns sounded (the sound manager plays them when present)
    int destroyVehicleCalls = 0;

    TrafficDriver();

    void Init(engine::Rigidbody* rb, engine::Transform* initialPoint, std::shared_ptr<RoadPoint> from,
              std::shared_ptr<RoadPoint> to, int32_t line);
    void Init() override {}
    void DeInit() override;
    void DisableControll();
    // Hands the car back to the traffic (a car cleaned up out of range).
    virtual void DestroyVehicle();

    // The cruise speed in m/s: 0 when blocked; cruiseVelKmh, lowered to the
    // target's limit within SpeedLimitDistance of it.
    static float CruiseVelocity(bool blocked, float cruiseVelKmh, float targetLimitKmh, float distanceToTarget);
    // Distance of `pos` from the line through start and target; 0 when they coincide.
    static float OffLaneDistance(engine::Vec3 start, engine::Vec3 target, engine::Vec3 pos);
    // The point the car heads for: the lane's start while the car is more than
    // LaneEntryDistance short of it along the lane, else its end.
    static engine::Vec3 AimPoint(engine::Vec3 start, engine::Vec3 target, engine::Vec3 pos);
    // The aim back towards the lane when more than lineSize x LineFollowAccuracy
    // off it (alignment halved); `aim` and `alignment` unchanged otherwise.
    static bool ReturnToLine(engine::Vec3 start, engine::Vec3 target, engine::Vec3 pos, float lineSize,
                             engine::Vec3& aim, float& alignment);
    // The desired speed: cruise x max(|alignment|, MinSpeedValue).
    static float DesiredSpeed(float cruise, float alignment) {
        return cruise * std::max(std::abs(alignment), MinSpeedValue);
    }
    // +1, -1 or 0 outside SpeedAccuracy's dead band.
    static int Throttle(float desired, float speed);
    static float SteerFactor(float speed, float maxSpeedKmh);

    // One driving step of `dt` seconds (the physics step calls it).
    void DriveStep(float dt);
    // One look at the start speed (once per frame while it is chosen); true when chosen.
    bool StartSpeedStep(float dt);
    // A collider inside the look-ahead trigger (every physics step per collider).
    void TriggerContact(engine::Collider& other);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    // Whether a collider in the look-ahead box stops the car: anything solid,
    // and of the triggers only the stop boxes.
    static bool Blocks(const engine::Collider& other);
    void SlowUpdate();
    engine::Routine StartSpeedRoutine(float time);
    engine::BoxCollider* trigger_ = nullptr;
    std::vector<engine::Ref<engine::WheelCollider>> wheels_, steeringWheels_;
    GlobalComponent::SlowUpdateProc slowUpdateProc_;
    engine::RoutineHandle startSpeed_;
    float startSpeedLeft_ = 0.f;
};

}  // namespace Game::Traffic
