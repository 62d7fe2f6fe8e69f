/*
 * Turns throttle and steer input into forces, wheel torques, gears and sounds for one car at a
 * time. Init collects the wheels and derives the gear step from the top speed; each physics step
 * then goes through DriveStep, which measures the speed first because the brake, gear and pitch
 * code all read it from the fields. DeInit ends the drive, at once or after the door animation,
 * and ReleaseNow cuts either state short. IsInitialized gates the driving, so it drops as soon as
 * an exit begins.
 */
#include "game/vehicles/car/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/Receivers.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/stats/StatsList.h"
#include "game/foundation/sound/PointSoundManager.h"
#include "game/input/panels/Controls.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "game/vehicles/car/WheelBits.h"

namespace Game::Vehicle {

using engine::Ref;
using engine::Vec3;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// The clamped t keeps a long step from overshooting b.
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

template <class F>
void ForEachWheel(const std::vector<Ref<engine::WheelCollider>>& wheels, F&& f) {
    for (const auto& ref : wheels)
        if (engine::WheelCollider* w = ref.get()) f(*w);
}

}  // namespace

void CarController::DeclareReceivers(engine::ReceiverTable& t) { t.Add(kDeferredDeInit, &CarController::DeferredDeInit); }

float CarController::PlayerStat(int stat) const {
    // Without a player (a development drive) the stats multiply by 1.
    Character::Player* p = player.get();
    return p ? p->stats.GetPlayerStat(static_cast<Character::Stats::StatsList>(stat)) : 1.f;
}

// The top speed in km/h for one direction. A MaxSpeed of 120 with a stat of 1.1 gives 132 forwards
// and 66 in reverse; without a vehicle it is 0, which also switches the gears off.
float CarController::CalcMaxSpeed(bool isReverse) const {
    Vehicle::DrivableVehicle* v = DrivableVehicle.get();
    const float top = v ? v->MaxSpeed : 0.f;
    return (isReverse ? top / 2.f : top) * PlayerStat(static_cast<int>(Character::Stats::StatsList::DrivingMaxSpeed));
}

// Projects the velocity on the car's forward axis and converts m/s to km/h: 10 m/s backwards gives
// -36, a pure sideways slide gives 0.
float CarController::CalcSpeedKmh() const {
    engine::Rigidbody* rb = MainRigidbody.get();
    return rb ? Vec3::Dot(rb->velocity(), rb->rotation() * Vec3::forward()) * 3.6f : 0.f;
}

bool CarController::OnGround() const {
    for (const auto& ref : wheels)
        if (engine::WheelCollider* w = ref.get(); w && !w->isGrounded()) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Init and DeInit

void CarController::Init(Vehicle::DrivableVehicle* v) {
    VehicleController::Init(v);
    if (!v) return;
    // The lists are filled by appending, so a reused controller has to empty them first or it
    // would keep the last car's wheels.
    wheels.clear();
    steerWheels.clear();
    engine::GameObject& body = MainRigidbody.get() ? MainRigidbody.get()->gameObject() : v->gameObject();
    for (engine::WheelCollider* w : body.GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(w);
    if (auto* steering = body.GetComponentInChildren<SteeringWheels>(true)) steerWheels = steering->Wheels;
    // Undoes the brake torque that StopVehicle puts on a car when it is left.
    ForEachWheel(wheels, [](engine::WheelCollider& w) { w.SetBrakeTorque(0.f); });

    // The cast gives null when the vehicle's part is not a CarSpecific; the users of carSpecific
    // test for that.
    carSpecific = Ref<CarSpecific>(dynamic_cast<CarSpecific*>(VehicleSpecific.get()));
    vehicleStatus = Ref<VehicleStatus>(v->GetVehicleStatus());
    if (CarSpecific* car = carSpecific.get(); car && vehicleSound) {
        // Our own copy: the vehicle's set is a template shared by every car.
        if (const VehicleSound* sounds = v->SoundsPrefab.get()) {
            vehicleSound = sounds->Clips();
        } else {
            vehicleSound.reset();
        }
        if (vehicleSound) {
            // The car part's clips win only where it has them; otherwise the template's stay.
            if (!car->EngineSounds.empty()) vehicleSound->EngineSounds = car->EngineSounds;
            if (car->GearShiftSound) vehicleSound->GearShiftSound = car->GearShiftSound;
        }
        if (engine::AudioSource* brake = BrakeAudioSource.get(); brake && car->BrakeSound) {
            brake->loop = true;
            brake->SetClip(car->BrakeSound);
        }
        if (engine::AudioSource* engineSource = EngineAudioSource.get()) engineSource->SetPitch(StartPitch);
    }
    // A fresh drive starts in the first gear, whatever the last car left.
    currGear = 0;
    gearEffect = 1.f;
    shiftGearTimer = 0.f;
    averageSpeed = 0.f;
    reducePitch = false;
    isBraking = false;
    const float m = CalcMaxSpeed(false);
    // Gear 6 is reached at 70% of the top speed, after five equal steps. With m = 200 a step is
    // 140 / 5 = 28 km/h, and the time between shifts is 200 / (28 * 6), about 1.19 s.
    speedToNextGear = (m + m * -lastGearOverallPercentage) / 5.f;
    if (speedToNextGear > 0.f) shiftGearTimeOut = m / (speedToNextGear * GearsCount);
    inited = true;
}

void CarController::Animate(Vehicle::DrivableVehicle* v) {
    CarSpecific* car = carSpecific.get();
    engine::Animator* animator = car ? car->CarAnimator.get() : nullptr;
    if (!animator || !v || !v->AnimateGetInOut) return;
    animator->SetBool(CarSpecific::EnterInCarAnimatorBool, true);
    animator->SetTrigger(CarSpecific::LeftDoorOpenTrigger);
}

void CarController::DeInit(std::function<void()> callback) {
    // Has to come before the wheel list is cleared, since it brakes the wheels through that list.
    StopVehicle(false);
    if (engine::AudioSource* source = EngineAudioSource.get()) source->Stop();
    IsInitialized = false;
    wheels.clear();
    steerWheels.clear();
    engineEnabled = true;
    CarSpecific* car = carSpecific.get();
    engine::Animator* animator = car ? car->CarAnimator.get() : nullptr;
    Vehicle::DrivableVehicle* v = DrivableVehicle.get();
    if (animator && v && v->AnimateGetInOut) {
        animator->SetBool(CarSpecific::EnterInCarAnimatorBool, false);
        animator->SetTrigger(CarSpecific::LeftDoorOpenTrigger);
        // The base DeInit and the callback wait until the door animation has had its time;
        // deferredPending_ tells ReleaseNow that this exit is still open.
        deInitAction = std::move(callback);
        deferredPending_ = true;
        Invoke(kDeferredDeInit, car->GetOutAnimationTime);
    } else {
        VehicleController::DeInit(std::move(callback));
    }
    inited = false;
}

void CarController::DeferredDeInit() {
    if (!deferredPending_) return;
    deferredPending_ = false;
    // Moved out and cleared before the base call, so a callback that starts another exit finds the
    // field free.
    std::function<void()> callback = std::move(deInitAction);
    deInitAction = nullptr;
    VehicleController::DeInit(std::move(callback));
}

// Ends the drive without any animation or callback. An exit waiting for the door is finished here,
// a running drive is torn down as in DeInit, and a controller that has already let go is left
// alone.
void CarController::ReleaseNow() {
    CancelInvoke(kDeferredDeInit);
    if (deferredPending_) {
        deferredPending_ = false;
        deInitAction = nullptr;  // the vehicle is going back: no late exit
        VehicleController::DeInit(std::function<void()>());
        return;
    }
    if (!IsInitialized) return;
    StopVehicle(false);
    IsInitialized = false;
    inited = false;
    wheels.clear();
    steerWheels.clear();
    engineEnabled = true;
    VehicleController::DeInit(std::function<void()>());
}

void CarController::StopVehicle(bool inMoment) {
    // Only an immediate stop kills the velocity; otherwise the brake torque slows the car down.
    if (engine::Rigidbody* rb = MainRigidbody.get(); rb && inMoment) rb->SetVelocity(Vec3::zero());
    ForEachWheel(wheels, [](engine::WheelCollider& w) { w.SetBrakeTorque(BrakeTorque); });
    if (VehicleStatus* status = vehicleStatus.get())
        if (engine::Collider* c = status->MainCollider.get()) c->SetSharedMaterial(standartFrictionMaterial);
}

void CarController::Particles(const engine::Collision& /*collision*/) {}

// One grounded wheel is enough, unlike OnGround, which wants them all. A car on its roof with its
// wheels in the air gives false, and so does a car without wheels.
bool CarController::EnabledToExit() {
    for (const auto& ref : wheels)
        if (engine::WheelCollider* w = ref.get(); w && w->isGrounded()) return true;
    return false;
}

void CarController::Drowning() {
    if (!inited) return;
    VehicleController::Drowning();
    if (engine::AudioSource* source = EngineAudioSource.get()) source->Stop();
    ForEachWheel(wheels, [](engine::WheelCollider& w) { w.SetBrakeTorque(BrakeTorque); });
}

// ---------------------------------------------------------------------------
// Frame and physics step

void CarController::Update() {
    if (!IsInitialized) return;
    const float steer = Controls::GetAxis(SteerAxeName);
    // An axis value of 0.5 turns the steering wheels by 15 degrees.
    ForEachWheel(steerWheels, [steer](engine::WheelCollider& w) { w.SetSteerAngle(steer * SteerMaxAngle); });
}

void CarController::FixedUpdate() {
    BaseFixedStep();
    if (!IsInitialized) return;
    DriveStep(Controls::GetAxis(ThrottleAxeName), Controls::GetAxis(SteerAxeName), engine::Time::deltaTime());
}

void CarController::DriveStep(float throttle, float steer, float dt) {
    // ShiftGears and ProceedEnginePitchSound take their time step from this field, so it is set
    // before they run.
    stepTime = dt;
    speed = CalcSpeedKmh();
    // Opposite signs mean braking: throttle -1 at 36 km/h gives -36. It uses the raw throttle, not
    // t, so a car with its engine disabled can still brake.
    isBraking = throttle * std::trunc(speed) < 0.f;
    BrakeEffect();
    const float t = engineEnabled ? throttle : 0.f;
    ShiftGears(t);
    ProceedEnginePitchSound(t);
    engine::Rigidbody* rb = MainRigidbody.get();
    Vehicle::DrivableVehicle* v = DrivableVehicle.get();
    if (!rb) return;
    // Above the speed cap only throttle against the motion passes, so a car that is too fast can
    // still be slowed. When nothing passes, the wheels keep the torques of the last step.
    const bool drive = std::fabs(speed) < CalcMaxSpeed(speed < 0.f) || (t < 0.f && speed > 0.f) ||
                       (t > 0.f && speed < 0.f);
    if (drive) {
        if (OnGround()) {
            const float acceleration = v ? v->Acceleration : 1.f;
            rb->AddRelativeForce(Vec3::forward() * t * PullForce * dt * gearEffect * acceleration *
                                 PlayerStat(static_cast<int>(Character::Stats::StatsList::CarAcceleration)));
        }
        // The torque is shared between the wheels: a full throttle step of 0.02 s on four wheels
        // gives 0.02 * 30000 / 4 = 150 each. The empty case avoids a division by zero.
        const float motor = wheels.empty() ? 0.f : dt * t * EngineTorque / static_cast<float>(wheels.size());
        const bool braking = isBraking;
        ForEachWheel(wheels, [braking, motor](engine::WheelCollider& w) {
            w.SetMotorTorque(braking ? 0.f : motor);
            w.SetBrakeTorque(braking ? kBrakingTorque : 0.f);
        });
    }
    // The yaw flips in reverse, so the car backs round the way its wheels point. Standing still
    // counts as forwards.
    const float d = speed >= 0.f ? 1.f : -1.f;
    rb->AddRelativeTorque(Vec3(0.f, 1.f, 0.f) * d * steer * RotateForce * dt);
    if (v) v->ApplyStabilization(dt * StabilizationForce);
}

// ---------------------------------------------------------------------------
// Gears, engine pitch and clips, brake lights

void CarController::ShiftGears(float t) {
    const float dt = stepTime;
    const float s = speedToNextGear;
    shiftGearTimer -= dt;
    // Until the timeout has passed there is no new shift, and gearEffect does not recover either,
    // so the pull stays near half for that time after an upshift.
    if (shiftGearTimer > 0.f) return;
    if (std::fabs(t) < 0.2f || std::fabs(speed) < 0.1f) return;
    if (s <= 0.f) return;  // no top speed: no gears to go through
    int& g = currGear;
    float r = 1.f;
    // Rolling backwards always uses gear 0.
    if (speed <= 0.f && g != 0) {
        g = 0;
        shiftGearTimer = shiftGearTimeOut;
    } else {
        // Sets how fast the pull recovers; it falls as gear and speed rise. With s = 28, gear 2
        // and 42 km/h it is 1 - 0.5 * (0.333 + 0.5), about 0.58.
        r = 1.f - 0.5f * (static_cast<float>(g) / 6.f + (speed - s * (g - 1)) / s);
        // With s = 28, gear 2 gives way to 3 above 56 km/h and gear 5 to 6 above 140. The first
        // test holds gear 0 until a full step is reached, since s * 0 would let it go at once.
        if (speed > s && g <= 5 && speed > s * g) {
            ++g;
            gearEffect = 0.5f;
            shiftGearTimer = shiftGearTimeOut;
        } else if (g >= 2 && speed + 0.5f * s < s * (g - 1)) {
            // Half a step of slack keeps the gears from flickering: with s = 28, gear 3 is entered
            // above 56 km/h but left only below 42.
            --g;
            shiftGearTimer = shiftGearTimeOut;
        }
    }
    gearEffect = Lerp(gearEffect, 1.f, std::fabs(r) * dt);
}

void CarController::ProceedEnginePitchSound(float t) {
    engine::AudioSource* source = EngineAudioSource.get();
    if (!MainRigidbody.get() || !source) return;
    const float dt = stepTime;
    const float s = speedToNextGear;
    const int g = currGear;
    const float po = carSpecific.get() ? carSpecific.get()->PitchOffset : 0.f;
    // The pitch follows a smoothed speed, so short jolts are not heard.
    averageSpeed = Lerp(averageSpeed, speed, dt);
    float low, target, high;
    if (g > 1) {
        low = po + 0.45f;
        // Dividing by the gear makes the pitch drop on an upshift: at 56 km/h with s = 28 and no
        // offset it goes from 1 in gear 2 to 0.67 in gear 3.
        target = s > 0.f ? po + averageSpeed / (s * g) : low;
        high = po + 2.f;
    } else {
        low = po + 0.4f;
        // Reverse also runs in this branch, hence the absolute speed.
        target = s > 0.f ? low + low * (std::fabs(averageSpeed) / s + po) : low;
        high = po + 1.5f;
    }
    float pitch = source->pitch();
    auto sink = [&] {
        // Remembered so that the pitch later climbs back gradually instead of jumping to its
        // target.
        reducePitch = true;
        pitch = Lerp(pitch, low, 5.f * dt);
    };
    if (std::fabs(t) < 0.1f || s <= 0.f) {
        sink();
    } else {
        ProceedEngineSound(g);
        if (isBraking) {
            sink();
        } else if (reducePitch) {
            pitch = std::clamp(Lerp(pitch, target, 5.f * dt), low, high);
            // Once within 0.01 of the target the pitch may follow it directly again.
            if (std::fabs(pitch - target) <= 0.01f) reducePitch = false;
        } else if (OnGround()) {
            pitch = std::clamp(target, low, high);
        } else {
            // In the air the pitch drifts towards half the upper limit, whatever the speed.
            pitch = Lerp(pitch, 0.5f * high, high * dt);
        }
    }
    if (std::isfinite(pitch) && pitch >= 0.f) source->SetPitch(pitch);
}

void CarController::ProceedEngineSound(int id) {
    if (!vehicleSound || vehicleSound->EngineSounds.empty()) return;
    engine::AudioSource* source = EngineAudioSource.get();
    if (!source) return;
    const auto& clips = vehicleSound->EngineSounds;
    // Gears beyond the last clip share it: gear 6 with four clips plays clip 3. The test for an
    // empty list above keeps the upper bound from going below 0.
    const engine::AudioClipPtr& clip = clips[std::clamp(id, 0, static_cast<int>(clips.size()) - 1)];
    // The shift sound is tied to a change of clip, so gears that share one change silently.
    if (source->clip() != clip) {
        if (vehicleSound->GearShiftSound)
            if (auto* points = GlobalComponent::PointSoundManager::Instance()) {
                const Vec3 at = MainRigidbody.get() ? MainRigidbody.get()->position() : transform().position();
                points->PlaySoundAtPoint(at, vehicleSound->GearShiftSound, 1.f);
            }
        source->SetClip(clip);
    }
    if (!source->isPlaying()) source->Play();
}

void CarController::BrakeEffect() {
    CarSpecific* car = carSpecific.get();
    if (!car || car->Taillights.empty()) return;
    if (engine::AudioSource* brake = BrakeAudioSource.get()) {
        if (brake->isPlaying() != isBraking) {
            // The brake sound starts only above one gear step, but once playing it goes on below
            // that speed until the brake is released or a wheel leaves the ground.
            if (std::fabs(speed) > speedToNextGear && isBraking) {
                brake->Play();
            } else {
                brake->Stop();
            }
        }
        if (!OnGround()) brake->Stop();
    }
    // The first light stands for the whole set, so the lights are switched only when the braking
    // state changes.
    engine::GameObject* first = car->Taillights.front().get();
    if (first && first->activeSelf() != isBraking)
        for (const auto& light : car->Taillights)
            if (engine::GameObject* l = light.get()) l->SetActive(isBraking);
}

}  // namespace Game::Vehicle
