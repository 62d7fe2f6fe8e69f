/*
 * Drives one traffic car along its lane, from a start speed to handing it back. Init binds the
 * body, places the car, gathers its wheels and starts a routine that picks the first velocity from
 * what the trigger touches. From then on each physics step reads the blocked state left by trigger
 * contacts, moves on to the next lane near the end of the current one, and turns aim and speed
 * error into forces, wheel torques and steering. A slower update stretches the trigger with speed
 * and checks the sector. IsControlled gates both driving and contacts.
 */
#include "game/vehicles/traffic/TrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/Instance.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"
#include "game/foundation/sound/PointSoundManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/car/DrivableCar.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/WheelBits.h"

namespace Game::Traffic {

using engine::Vec3;

TrafficDriver::TrafficDriver() : slowUpdateProc_([this] { SlowUpdate(); }, kSlowUpdatePeriod) {}

void TrafficDriver::Awake() {
    // A pooled driver is a copy of its template: its countdown must call back
    // this driver, not the one it was copied from.
    slowUpdateProc_ = GlobalComponent::SlowUpdateProc([this] { SlowUpdate(); }, kSlowUpdatePeriod);
    // The layer number is static, so once one driver has resolved it the others reuse it.
    if (PseudoObstacleLayerNumber < 0) PseudoObstacleLayerNumber = engine::LayerMask::NameToLayer(PseudoObstaclesLayerName);
    trigger_ = gameObject().GetComponent<engine::BoxCollider>();
}

// The limit can only lower the speed: cruising at 40 km/h, 20 m before a point limited to 30,
// gives 30 / 3.6 = 8.33 m/s, while at 50 m the car still aims for 40 km/h.
float TrafficDriver::CruiseVelocity(bool blocked, float cruiseVelKmh, float targetLimitKmh, float distanceToTarget) {
    if (blocked) return 0.f;
    float v = cruiseVelKmh;
    if (distanceToTarget < SpeedLimitDistance) v = std::min(v, targetLimitKmh);
    return v / 3.6f;
}

float TrafficDriver::OffLaneDistance(Vec3 start, Vec3 target, Vec3 pos) {
    const Vec3 lane = target - start;
    const float length = lane.magnitude();
    if (length < 1e-6f) return 0.f;
    // The cross product is the area of the parallelogram over the lane, so dividing by the lane's
    // length leaves its height: an area of 20 over 10 m means 2 m off the line. The line is
    // endless here, so positions beyond either end measure the same way.
    return Vec3::Cross(lane, target - pos).magnitude() / length;
}

Vec3 TrafficDriver::AimPoint(Vec3 start, Vec3 target, Vec3 pos) {
    const Vec3 lane = target - start;
    const float length = lane.magnitude();
    if (length < 1e-6f) return target;
    // The dot product over the length is the distance travelled along the lane, negative before
    // its start: -5 heads for the start, -2 already for the target. Sideways offset plays no part.
    return Vec3::Dot(pos - start, lane) / length < -LaneEntryDistance ? start : target;
}

bool TrafficDriver::ReturnToLine(Vec3 start, Vec3 target, Vec3 pos, float lineSize, Vec3& aim, float& alignment) {
    if (OffLaneDistance(start, target, pos) <= lineSize * LineFollowAccuracy) return false;
    const Vec3 lineDir = (target - start).normalized();
    const Vec3 n = Vec3::Cross(lineDir, Vec3::up());
    // Enlarges the sideways part of the aim, which already points towards the line. Since n enters
    // twice, its direction does not matter; on a level lane a sideways part of 0.1 becomes 0.4
    // before normalizing.
    aim = (aim + n * (ReturnToLineSpeed * Vec3::Dot(n, aim))).normalized();
    // Halving the alignment makes DesiredSpeed slow the car while it returns.
    alignment *= 0.5f;
    return true;
}

int TrafficDriver::Throttle(float desired, float current) {
    const float gap = desired - current;
    if (gap > SpeedAccuracy) return 1;
    if (gap < -SpeedAccuracy) return -1;
    return 0;
}

float TrafficDriver::SteerFactor(float currentSpeed, float maxSpeedKmh) {
    // Written as a negation so that a NaN speed limit gives 0 as well.
    if (!(maxSpeedKmh > 0.f)) return 0.f;
    // With MaxSpeed 180 the divisor is 60 m/s, so a car at 30 m/s steers with half its angle.
    return std::max(0.f, 1.f - std::abs(currentSpeed) / (1.2f * maxSpeedKmh / 3.6f));
}

void TrafficDriver::Init(engine::Rigidbody* rb, engine::Transform* initialPoint, std::shared_ptr<RoadPoint> from,
                         std::shared_ptr<RoadPoint> to, int32_t lane) {
    fromPoint = std::move(from);
    toPoint = std::move(to);
    line = lane;
    RootBody = engine::Ref<engine::Rigidbody>(rb);
    InitialPoint = engine::Ref<engine::Transform>(initialPoint);
    IsControlled = true;
    initPoint = fromPoint ? fromPoint->Point : Vec3{};
    stayTimeout = 0.f;
    initTime = engine::Time::timeSinceLevelLoad();
    if (initialPoint) transform().SetPositionAndRotation(initialPoint->position(), initialPoint->rotation());
    if (!trigger_) trigger_ = gameObject().GetComponent<engine::BoxCollider>();
    if (trigger_) {
        const Vec3 size = trigger_->size();
        // Half a size would put the box's faces on the driver's origin; 0.51 leaves a small gap
        // below and behind it. SlowUpdate later replaces the z part.
        trigger_->SetCenter({0.f, 0.51f * size.y, 0.51f * size.z});
    }
    if (fromPoint && toPoint)
        if (auto* manager = engine::Instance<TrafficManager>::Find())
            manager->CalcTargetPoint(*fromPoint, *toPoint, line, startLine, target);

    auto* vehicle = rb ? rb->gameObject().GetComponent<Vehicle::DrivableVehicle>() : nullptr;
    drivableVehicle = engine::Ref<Vehicle::DrivableVehicle>(vehicle);
    wheels_.clear();
    steeringWheels_.clear();
    if (vehicle) {
        // The wheels first go on (a parked car stands on its substrate with its
        // wheels switched off); only then are they active to be gathered.
        vehicle->ChangeSubstrate(false);  // a traffic car rolls on its wheels
        for (engine::WheelCollider* w : vehicle->gameObject().GetComponentsInChildren<engine::WheelCollider>())
            wheels_.emplace_back(w);
        // A vehicle that is not a DrivableCar leaves this list empty, and DriveStep then turns it
        // by body torque alone.
        if (auto* car = dynamic_cast<Vehicle::DrivableCar*>(vehicle))
            if (Vehicle::SteeringWheels* s = car->steeringWheels.get()) steeringWheels_ = s->Wheels;
        vehicle->ConstraintsSetup(true);
        if (const Vehicle::VehicleSpecific* specific = vehicle->VehicleSpecificPrefab.get()) {
            pullForce = specific->PullForce;
            engineTorque = specific->EngineTorque;
            rotateForce = specific->RotateForce;
            brakeTorque = specific->BrakeTorque;
            steerMaxAngle = specific->SteerMaxAngle;
        }
        // A MaxSpeed of 200 with a draw of 30 gives 60 km/h; the cap keeps fast models at 100 or
        // below.
        cruiseVel = std::min(vehicle->MaxSpeed * float(engine::Random::Range(20, 40)) * 0.01f, SpeedLimit);
    }
    roadBlocked = false;
    // Contacts from an earlier run must go before the routine starts, or its first look could
    // match the speed of a car that is no longer ahead.
    lastVehicle = {};
    pseudoObsacleObject = {};
    // A driver can be started again while its last routine is still waiting, so that one is
    // stopped first; two would share a single countdown.
    StopRoutine(startSpeed_);
    calculateStartSpeed = true;
    startSpeedLeft_ = CalculateStartSpeedTime;
    startSpeed_ = StartRoutine(StartSpeedRoutine(CalculateStartSpeedTime));
    // Clears torques left on the wheels, such as the brake DisableControll applies, which would
    // otherwise hold the car.
    for (auto& w : wheels_)
        if (w) {
            w->SetMotorTorque(0.f);
            w->SetBrakeTorque(0.f);
        }
    if (engine::AudioSource* source = EngineAudioSource.get(); source && vehicle)
        if (auto* car = dynamic_cast<const Vehicle::CarSpecific*>(vehicle->VehicleSpecificPrefab.get());
            car && !car->EngineSounds.empty()) {
            source->SetClip(car->EngineSounds.front());
            source->Play();
        }
}

void TrafficDriver::DeInit() {
    if (engine::AudioSource* source = EngineAudioSource.get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    // Without this the routine could still set a velocity after the driver has been given up.
    StopRoutine(startSpeed_);
    calculateStartSpeed = false;
    IsControlled = false;
    RootBody = {};
    InitialPoint = {};
}

// Lets go of the car and leaves it braked. With IsControlled false, DriveStep returns early and no
// longer writes motor torque over these values.
void TrafficDriver::DisableControll() {
    IsControlled = false;
    for (auto& w : wheels_)
        if (w) {
            w->SetMotorTorque(0.f);
            w->SetBrakeTorque(brakeTorque);
        }
}

void TrafficDriver::DestroyVehicle() {
    ++destroyVehicleCalls;
    if (auto* manager = engine::Instance<TrafficManager>::Find())
        manager->TrafficVehicleOutOfRange(drivableVehicle.get(), this);
}

engine::Routine TrafficDriver::StartSpeedRoutine(float /*time*/) {
    // Waits before the first look, so trigger contacts have a chance to arrive before a speed is
    // chosen.
    do co_await engine::EndOfFrame();
    while (!StartSpeedStep(engine::Time::deltaTime()));
}

bool TrafficDriver::StartSpeedStep(float dt) {
    engine::Rigidbody* body = RootBody.get();
    // A lost body counts as done, which ends the routine.
    bool done = body == nullptr;
    if (body) {
        Vehicle::DrivableVehicle* other = lastVehicle.get();
        // The forward vectors must be almost equal, so only a car heading the same way lends its
        // velocity; for a crossing or oncoming car the stop box test and the countdown decide.
        if (other && (other->transform().forward() - body->transform().forward()).magnitude() < 1e-5f) {
            if (engine::Rigidbody* otherBody = other->MainRigidbody()) body->SetVelocity(otherBody->velocity());
            done = true;
        } else if (pseudoObsacleObject) {
            body->SetVelocity(Vec3::zero());
            done = true;
        } else {
            startSpeedLeft_ -= dt;
            // Nothing settled the choice within the countdown, so the car starts at full cruise
            // along the lane: 36 km/h becomes 10 m/s.
            if (startSpeedLeft_ <= 0.f) {
                body->SetVelocity((target - startLine).normalized() * (cruiseVel / 3.6f));
                done = true;
            }
        }
    }
    if (done) calculateStartSpeed = false;
    return done;
}

bool TrafficDriver::Blocks(const engine::Collider& other) {
    return !other.isTrigger() || other.gameObject().layer == PseudoObstacleLayerNumber;
}

void TrafficDriver::OnTriggerStay(engine::Collider& other) { TriggerContact(other); }

void TrafficDriver::TriggerContact(engine::Collider& other) {
    if (!IsControlled || !Blocks(other)) return;
    // There is no handler for leaving the trigger. Each contact rearms this timer instead, and
    // DriveStep opens the road once it has run below 0.
    stayTimeout = StayTimeout;
    roadBlocked = true;
    if (!calculateStartSpeed) return;
    // The latest contact replaces the earlier one, and a collider without a vehicle above it
    // clears the reference.
    lastVehicle = engine::Ref<Vehicle::DrivableVehicle>(other.gameObject().GetComponentInParent<Vehicle::DrivableVehicle>());
    pseudoObsacleObject = other.gameObject().layer == PseudoObstacleLayerNumber
                              ? engine::Ref<engine::GameObject>(&other.gameObject())
                              : engine::Ref<engine::GameObject>();
}

void TrafficDriver::FixedUpdate() { DriveStep(engine::Time::deltaTime()); }

void TrafficDriver::DriveStep(float dt) {
    Vehicle::DrivableVehicle* vehicle = drivableVehicle.get();
    // The early return also freezes the horn and blocked timers, so a car leaving the ground while
    // blocked is still blocked when it lands.
    if (!IsControlled || !vehicle || !vehicle->OnGround) return;
    if (roadBlocked) {
        klaxonTimeout -= dt;
        if (klaxonTimeout < 0.f) {
            ++klaxonCount;
            if (auto* sounds = GlobalComponent::PointSoundManager::Instance())
                sounds->PlaySoundAtPoint(transform().position(), GlobalComponent::TypeOfSound::Klaxon);
            // The first horn takes KlaxonTimeoutMin of blocked time, later ones a random 3 to 15
            // s; an open road resets the wait.
            klaxonTimeout = engine::Random::Range(KlaxonTimeoutMin, KlaxonTimeoutMax);
        }
    } else {
        klaxonTimeout = KlaxonTimeoutMin;
    }
    if (stayTimeout < 0.f) {
        stayTimeout = 0.f;
        roadBlocked = false;
    } else if (stayTimeout > 0.f) {
        stayTimeout -= dt;
    }
    if (engine::Rigidbody* body = RootBody.get()) {
        const engine::Transform& car = body->transform();
        const Vec3 position = body->position();
        // The lane switch comes before the aim is computed, so this step already steers by the new
        // startLine and target.
        if ((position - target).magnitude() < 3.f && fromPoint && toPoint) {
            TrafficManager::GetNextRoute(fromPoint, toPoint, line);
            if (auto* manager = engine::Instance<TrafficManager>::Find())
                manager->CalcTargetPoint(*fromPoint, *toPoint, line, startLine, target);
        }
        Vec3 aim = (AimPoint(startLine, target, position) - position).normalized();
        // The cosine of the angle between heading and aim: 1 straight ahead, 0.5 at 60 degrees, 0
        // at a right angle.
        float alignment = Vec3::Dot(aim, car.forward());
        const float lineSize = [] {
            auto* manager = engine::Instance<TrafficManager>::Find();
            return manager ? manager->RoadLineSize : 3.f;
        }();
        ReturnToLine(startLine, target, position, lineSize, aim, alignment);
        speed = car.InverseTransformDirection(body->velocity()).z;
        // Without a toPoint, cruiseVel stands in as its own limit and the huge distance keeps it
        // from being applied.
        const float cruise =
            toPoint ? CruiseVelocity(roadBlocked, cruiseVel, toPoint->SpeedLimit, (position - toPoint->Point).magnitude())
                    : CruiseVelocity(roadBlocked, cruiseVel, cruiseVel, 1e9f);
        // At a cruise of 10 m/s an alignment of 0.5 asks for 5 m/s; the floor in DesiredSpeed
        // keeps 2 m/s at a right angle, so the car can still move round.
        const float desired = DesiredSpeed(cruise, alignment);
        const int throttle = Throttle(desired, speed);
        // Throttle against the direction of travel is braking, so a car rolling backwards brakes
        // with throttle 1.
        const bool braking = throttle != 0 && (speed >= 0.f ? throttle < 0 : throttle > 0);
        // Drive builds up gradually after a stop: a 0.02 s step closes 0.8 percent of the
        // remaining gap to 1. The min keeps a long step from overshooting.
        if (cruise == 0.f) accelerationImitation = 0.f;
        else accelerationImitation += (1.f - accelerationImitation) * std::min(dt * AccelerationImitationRate, 1.f);
        // Brake force likewise grows from 0 towards its maximum, the first 0.02 s step giving
        // 0.18, and starts over when braking ends.
        if (braking)
            onBrakeForceMultiplier += (OnBrakeForceMultiplier - onBrakeForceMultiplier) * std::min(dt * OnBrakeForceRate, 1.f);
        else onBrakeForceMultiplier = 0.f;
        const float pitchTarget = std::clamp(accelerationImitation + MinPitch, MinPitch, MaxPitch);
        engineTarget += (pitchTarget - engineTarget) * std::min(dt, 1.f);
        if (engine::AudioSource* source = EngineAudioSource.get()) source->SetPitch(std::max(engineTarget, 0.f));
        body->AddRelativeForce(Vec3::forward() * (float(throttle) * float(pullForce) * dt *
                                                  (braking ? onBrakeForceMultiplier : accelerationImitation)));
        // The torque is shared equally among the wheels, and the empty case avoids dividing by
        // zero.
        const float torque = wheels_.empty() ? 0.f
                                             : accelerationImitation * dt * float(throttle) * float(engineTorque) /
                                                   float(wheels_.size());
        for (auto& w : wheels_)
            if (w) w->SetMotorTorque(torque);
        const Vec3 localAim = car.InverseTransformDirection(aim);
        // The sideways part of the unit aim in the car's own frame: 0 with the aim straight ahead,
        // 1 or -1 with it square to one side.
        steer = std::clamp(localAim.normalized().x, -1.f, 1.f);
        // The sign flips in reverse because a car rolling backwards turns the other way for the
        // same wheel angle.
        body->AddRelativeTorque(Vec3::up() * ((speed >= 0.f ? 1.f : -1.f) * steer * float(rotateForce) * dt));
        if (!steeringWheels_.empty()) {
            const float factor = SteerFactor(speed, vehicle->MaxSpeed);
            vehicle->SteerStabilization(steer * float(steerMaxAngle) * factor);
            for (auto& w : steeringWheels_)
                if (w) w->SetSteerAngle(steer * float(steerMaxAngle) * factor);
        }
        vehicle->ApplyStabilization(dt * StabilizationForce);
    }
    slowUpdateProc_.ProceedOnFixedUpdate();
}

void TrafficDriver::SlowUpdate() {
    if (trigger_) {
        Vec3 size = trigger_->size();
        // At 20 m/s the box reaches 24 m ahead; below about 1.67 m/s it stays at 2 m.
        size.z = std::max(std::abs(speed) * CollideTriggerSpeedCoef, MinTriggerSize);
        trigger_->SetSize(size);
        Vec3 centre = trigger_->center();
        // Moving the centre with the length keeps the rear face at the driver's origin, so the box
        // grows forwards only.
        centre.z = size.z / 2.f;
        trigger_->SetCenter(centre);
    }
    engine::Rigidbody* body = RootBody.get();
    auto* sectors = engine::Instance<GlobalComponent::SectorManager>::Find();
    if (!body || !sectors || sectors->IsInActiveSector(body->position())) return;
    // A car in its first 2 s is spared if its starting point lies in an active sector, since it
    // may have been placed just outside.
    if (engine::Time::timeSinceLevelLoad() - initTime < 2.f && sectors->IsInActiveSector(initPoint)) return;
    DestroyVehicle();
}

}  // namespace Game::Traffic
