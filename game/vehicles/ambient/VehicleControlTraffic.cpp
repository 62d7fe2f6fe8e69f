/*
 * Simulates a car on four wheel colliders, driven by the AIVehicle on the same object. Start
 * builds the wheels, and FixedUpdate then runs PhysicsStep, which takes the inputs, shifts gear,
 * sets each wheel's brake and friction, derives the engine rpm from the driven wheels and finally
 * applies torque and steering. Update passes the gear state to the driver and handles manual
 * shifting. The wheels share slip and slip2, whose sum lowers tyre stiffness; collisions write the
 * other car's slip2 and each physics step lets it decay.
 */
#include "game/vehicles/ambient/VehicleControlTraffic.h"

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/vehicles/ambient/AICharacterControl.h"
#include "game/vehicles/ambient/AIVehicle.h"

using engine::Mathf::Clamp;

// The division is truncated, not interpolated: 1900 rpm gives 7.6, so entry 7, which is 1.0. At
// 5500 rpm the index 22 is limited to the last entry, 0.05.
float VehicleControlTraffic::Efficiency(float rpm) {
    int index = static_cast<int>(rpm / kEfficiencyTableStep);
    index = std::max(0, std::min(index, static_cast<int>(efficiencyTable.size()) - 1));
    return efficiencyTable[static_cast<size_t>(index)];
}

// More slip means less grip: stiffness 2 with a slip sum of 4 gives 0.5, while a sum of 0 gives 2
// / 0.01 = 200.
float VehicleControlTraffic::TyreStiffness(float stiffness, float slipSum) {
    return stiffness / std::max(slipSum, kMinSlipSum);
}

VehicleControlTraffic::WheelComponent VehicleControlTraffic::SetWheelComponent(engine::Transform* wheel,
                                                                               float maxSteer, bool drive,
                                                                               float pos_y) {
    WheelComponent result;
    // A missing mesh yields a component with empty references, which the wheel loops skip.
    if (!wheel) return result;
    // The collider sits on its own child of the car, so ShowWheel can spin and move the mesh
    // without disturbing the physics.
    engine::GameObject* child = engine::GameObject::Create(wheel->gameObject().name + "WheelCollider", &transform());
    child->layer = gameObject().layer;
    child->transform().SetPosition(wheel->position());
    // Takes the car's rotation, not the mesh's, so the wheel rolls along the car whatever way the
    // mesh was modelled.
    child->transform().SetRotation(transform().rotation());
    auto* collider = child->AddComponent<engine::WheelCollider>();
    result.wheel = engine::Ref<engine::Transform>(wheel);
    result.collider = engine::Ref<engine::WheelCollider>(collider);
    result.drive = drive;
    result.maxSteer = maxSteer;
    result.startPos = child->transform().localPosition();
    result.pos_y = pos_y;
    return result;
}

void VehicleControlTraffic::Start() {
    auto* d = gameObject().GetComponent<AIVehicle>();
    driver_ = engine::Ref<AIVehicle>(d);
    myRigidbody = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
    if (d) {
        if (carSounds.horn.get()) d->horn = carSounds.horn;
        if (carLights.headlight.get()) d->headlight = carLights.headlight;
        carOff = d->vehicleStatus == VehicleStatusTraffic::EmptyOff;
    }
    // Neutral blocks motor torque and the automatic shifts never clear it, so an automatic car has
    // to leave it here.
    if (carSetting.automaticGear) NeutralGear = false;

    const ConnectWheel& cw = carWheels.wheels;
    // Front wheels come first because PhysicsStep treats index 2 and up as rear. A missing mesh
    // still takes its slot, which keeps the indices right, also for Particle.
    const std::array<std::pair<engine::Transform*, bool>, 4> order{{{cw.frontRight.get(), true},
                                                                     {cw.frontLeft.get(), true},
                                                                     {cw.backRight.get(), false},
                                                                     {cw.backLeft.get(), false}}};
    wheels.clear();
    for (const auto& [mesh, front] : order) {
        const float y = mesh ? mesh->localPosition().y : 0.f;
        wheels.push_back(SetWheelComponent(mesh, front ? carSetting.maxSteerAngle : 0.f,
                                           front ? cw.frontWheelDrive : cw.backWheelDrive, y));
    }
    if (engine::Transform* s = carSetting.carSteer.get()) steerCurAngle = s->localEulerAngles();

    const WheelSetting& ws = carWheels.setting;
    for (WheelComponent& w : wheels) {
        engine::WheelCollider* c = w.collider.get();
        if (!c) continue;
        c->SetSuspensionDistance(ws.Distance);
        c->SetSuspensionSpring({carSetting.springs, carSetting.dampers, 1.f});
        c->SetRadius(ws.Radius);
        c->SetMass(ws.Weight);
        // The curve is edited as a local copy: fields not assigned here keep the collider's
        // values, and nothing takes effect until it is set back.
        engine::WheelFrictionCurve fwd = c->forwardFriction();
        fwd.asymptoteValue = 5000.f;
        fwd.extremumSlip = 2.f;
        fwd.asymptoteSlip = 20.f;
        fwd.stiffness = carSetting.stiffness;
        c->SetForwardFriction(fwd);
        engine::WheelFrictionCurve side = c->sidewaysFriction();
        side.asymptoteValue = 7500.f;
        side.asymptoteSlip = 2.f;
        side.stiffness = carSetting.stiffness;
        c->SetSidewaysFriction(side);
    }
    started_ = true;
}

void VehicleControlTraffic::Update() {
    AIVehicle* d = driver_.get();
    if (!d) return;
    const VehicleStatusTraffic status = d->vehicleStatus;
    engine::AudioSource* idle = carSounds.IdleEngine.get();
    engine::AudioSource* nitro = carSounds.nitro.get();
    if (status == VehicleStatusTraffic::EmptyOff) {
        if (idle) idle->mute = true;
        if (nitro) nitro->mute = true;
    } else if (carOff) {
        if (idle) idle->mute = false;
        if (nitro) nitro->mute = false;
        carOff = false;
    }
    // A chase leaves AIActive as it is; the other states without a player set it to true for AI
    // alone.
    if (status == VehicleStatusTraffic::ChasePlayer) return;
    if (status != VehicleStatusTraffic::Player) {
        d->AIActive = status == VehicleStatusTraffic::AI;
        return;
    }
    d->AIActive = false;
    d->automaticGear = carSetting.automaticGear;
    d->neutralGear = NeutralGear;
    d->currentGear = currentGear;
    d->motorRPM = motorRPM;
    d->powerShift = powerShift;
    if (!carSetting.automaticGear) {
        if (engine::Input::GetKeyDown(engine::KeyCode::PageUp)) ShiftUp();
        if (engine::Input::GetKeyDown(engine::KeyCode::PageDown)) ShiftDown();
    }
}

// Manual gears run reverse (0), neutral, 1, 2 and so on, where neutral is gear 0 with NeutralGear
// set. From reverse the first call only enters neutral and the second reaches gear 1. Automatic
// mode steps straight from 0 to 1. With six gears the index stops at 5.
void VehicleControlTraffic::ShiftUp() {
    const float now = engine::Time::timeSinceLevelLoad();
    if (now < shiftDelay || currentGear >= static_cast<int>(carSetting.gears.size()) - 1) return;
    if (carSetting.automaticGear || currentGear > 0) {
        ++currentGear;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;
    }
    // Only a completed shift starts the delay, which also blocks ShiftDown; a refused call does
    // not extend it.
    shiftDelay = now + 1.f;
}

// Walks the same sequence backwards, so gear 1 goes to neutral and neutral to reverse. The delay
// afterwards is a tenth of that after shifting up.
void VehicleControlTraffic::ShiftDown() {
    const float now = engine::Time::timeSinceLevelLoad();
    if (now < shiftDelay || (currentGear == 0 && !NeutralGear)) return;
    if (carSetting.automaticGear) {
        currentGear = std::max(0, currentGear - 1);
    } else if (currentGear == 0) {
        NeutralGear = false;
    } else if (currentGear > 1) {
        --currentGear;
    } else if (!NeutralGear) {
        currentGear = 0;
        NeutralGear = true;
    }
    shiftDelay = now + 0.1f;
}

void VehicleControlTraffic::FixedUpdate() {
    if (started_) PhysicsStep(engine::Time::fixedDeltaTime());
}

void VehicleControlTraffic::Gearbox() {
    // The first matching rule wins, so there is at most one shift per step. Reverse and gear 1 are
    // exchanged only below speed 5 by the sign of the throttle; low rpm alone never leaves gear 1.
    if (!carSetting.automaticGear) return;
    if (currentGear == 0 && accel > 0.f && speed < 5.f)
        ShiftUp();
    else if (currentGear == 1 && accel < 0.f && speed < 5.f)
        ShiftDown();
    else if (motorRPM > carSetting.shiftUpRPM && accel > 0.f && speed > 10.f && !brake)
        ShiftUp();
    else if (motorRPM < carSetting.shiftDownRPM && currentGear >= 2)
        ShiftDown();
}

void VehicleControlTraffic::PhysicsStep(float dt) {
    AIVehicle* d = driver_.get();
    engine::Rigidbody* body = myRigidbody.get();
    if (!d || !body) return;
    const VehicleStatusTraffic status = d->vehicleStatus;
    // 1.
    if (status == VehicleStatusTraffic::Player) {
        // Steer and speed still hold the previous step's values here, since both are refreshed
        // further down.
        if (engine::AudioSource* squeal = carSounds.breakSound.get()) {
            if (std::abs(steer) > 0.5f && speed > 20.f) {
                if (!squeal->isPlaying()) squeal->Play();
            } else if (squeal->isPlaying()) {
                squeal->Stop();
            }
        }
    }
    // 2.
    speed = body->velocity().magnitude() * kCarSpeedUnit;
    d->vehicleSpeed = speed;
    // Losing more than 10 units within one step counts as a jolt: falling from 90 to 70 sets slip
    // to 6. The initial lastSpeed of -10 keeps the first step from triggering this.
    if (speed < lastSpeed - 10.f && slip < 10.f) slip = lastSpeed / 15.f;
    lastSpeed = speed;
    // The decay is per step, not per second: a slip2 of 10 needs 100 steps to reach 0.
    slip2 = engine::Mathf::MoveTowards(slip2, 0.f, 0.1f);
    body->SetCenterOfMass(carSetting.shiftCentre);
    // 3.
    if (status == VehicleStatusTraffic::EmptyOn) {
        steer = 0.f;
        accel = 0.f;
        brake = false;
    } else if (status == VehicleStatusTraffic::AI || status == VehicleStatusTraffic::ChasePlayer) {
        steer = d->AISteer;
        accel = d->AIAccel;
        brake = d->AIBrake;
    }
    if (!carWheels.wheels.frontWheelDrive && !carWheels.wheels.backWheelDrive) accel = 0.f;
    if (engine::Transform* s = carSetting.carSteer.get())
        s->SetLocalRotation(engine::Quat::Euler(steerCurAngle.x, steerCurAngle.y, steerCurAngle.z + steer * -120.f));
    // 4.
    Gearbox();
    // 5.
    if (speed < 1.f) Backward = true;
    // In reverse the throttle sign is flipped, so a pull of -1 becomes +1 and WheelStep does not
    // take it for braking; the negative gear ratio then drives the car backwards. With a first
    // ratio of -10 this holds below speed 100, after which Backward stays off until the car is
    // nearly still.
    if (currentGear == 0 && Backward) {
        if (speed < carSetting.gears.front() * -10.f)
            accel = -accel;
        else
            Backward = false;
    }
    // 6.
    wantedRPM = accel * kMaxRPM * 0.1f + wantedRPM * 0.9f;
    // 7.
    float rpmSum = 0.f;
    int driven = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        // Has to run before torque is applied, as it adds to rpmSum, updates slip and may zero
        // wantedRPM.
        WheelStep(wheels[i], i >= 2, dt, rpmSum);
        if (wheels[i].drive && wheels[i].collider.get()) ++driven;
        ShowWheel(wheels[i], i, dt);
    }
    // 8.
    const float ratio = carSetting.gears.empty()
                            ? 0.f
                            : carSetting.gears[static_cast<size_t>(
                                  std::clamp(currentGear, 0, static_cast<int>(carSetting.gears.size()) - 1))];
    if (driven >= 2) rpmSum /= static_cast<float>(driven);
    // With driven wheels averaging 200 rpm in gear 1 (ratio 9) the target is 1800, approached by
    // 5% per step. The absolute value keeps the engine rpm positive in reverse.
    motorRPM = motorRPM * 0.95f + std::abs(rpmSum * ratio) * 0.05f;
    if (motorRPM > kMaxRPM) motorRPM = kOverRevRPM;
    // 9.
    const float efficiency = Efficiency(motorRPM);
    // 10.
    for (WheelComponent& w : wheels) {
        engine::WheelCollider* c = w.collider.get();
        if (!c) continue;
        if (w.drive) {
            // A wheel already turning faster than wanted gets no torque. At full throttle
            // wantedRPM settles at kMaxRPM, and braking in WheelStep sets it to 0.
            if (std::abs(c->rpm()) > std::abs(wantedRPM)) {
                c->SetMotorTorque(0.f);
            } else if (brake || accel == 0.f || NeutralGear) {
                c->SetMotorTorque(0.f);
            } else if ((speed < carSetting.LimitForwardSpeed && currentGear > 0) ||
                       (speed < carSetting.LimitBackwardSpeed && currentGear == 0)) {
                // Carrying over 90% of the old torque builds the pull up gradually, towards ten
                // times the first term.
                c->SetMotorTorque(ratio * curTorque * efficiency + c->motorTorque() * 0.9f);
            } else {
                c->SetMotorTorque(0.f);
                c->SetBrakeTorque(kLimitBrake);
            }
        }
        // Under braking or after a hit the wheel closes only 2% of the steering gap per step.
        // Otherwise the angle shrinks with speed: with a 25 degree maximum, full steer gives 25 up
        // to speed 25 and 12.5 at speed 50.
        if (brake || slip2 > 2.f)
            c->SetSteerAngle(c->steerAngle() + (steer * w.maxSteer - c->steerAngle()) * 0.02f);
        else
            c->SetSteerAngle(steer * w.maxSteer /
                             Clamp(speed / carSetting.maxSteerAngle, 1.f, std::max(1.f, carSetting.maxSteerAngle)));
    }
    // 11.
    if (status != VehicleStatusTraffic::EmptyOff) EngineSound();
}

void VehicleControlTraffic::WheelStep(WheelComponent& w, bool rear, float dt, float& rpmSum) {
    engine::WheelCollider* c = w.collider.get();
    if (!c) return;
    // In neutral, or when braking in the two lowest gears, the throttle replaces the wheel's rpm,
    // so the engine can rev without the wheels.
    if (w.drive) rpmSum += (NeutralGear || (brake && currentGear < 2)) ? accel * carSetting.idleRPM : c->rpm();
    auto braking = [&](bool throttle) {
        if (throttle)
            slip += (5.f - slip) * Clamp(accel * 0.01f, 0.f, 1.f);
        else
            slip += (1.f - slip) * (speed > 1.f ? 0.002f : 0.02f);
        wantedRPM = 0.f;
        c->SetBrakeTorque(carSetting.brakePower);
        // Returns to the angle last stored by a rolling wheel, so the mesh of a braked wheel stops
        // adding up turns.
        w.rotation = w_rotate;
    };
    if (brake) {
        // The brake flag acts on the rear wheels; the front ones join only with negative throttle.
        if (rear || accel < 0.f) braking(accel > 0.f);
    } else if (accel < 0.f) {
        braking(false);
    } else {
        c->SetBrakeTorque(accel == 0.f || NeutralGear ? kIdleBrake : 0.f);
        // Slip drifts towards 0.01 at rest, 1.5 up to speed 100 and 1 plus the steer amount above
        // that. It is shared, so each wheel with a collider moves it once per step.
        const float target = speed > 0.f ? (speed > 100.f ? std::abs(steer) + 1.f : 1.5f) : 0.01f;
        slip += (target - slip) * 0.02f;
        w_rotate = w.rotation;
    }
    const float stiff = TyreStiffness(carSetting.stiffness, slip + slip2);
    engine::WheelFrictionCurve fwd = c->forwardFriction();
    fwd.asymptoteValue = 5000.f;
    fwd.extremumSlip = 2.f;
    fwd.asymptoteSlip = 20.f;
    fwd.stiffness = stiff;
    c->SetForwardFriction(fwd);
    engine::WheelFrictionCurve side = c->sidewaysFriction();
    side.stiffness = stiff;
    side.extremumSlip = std::abs(steer) + 0.3f;
    // The previous result is scaled again each step, so the value climbs to 3 at speeds above 50
    // and sinks to 1 below.
    side.extremumValue = Clamp(side.extremumValue * speed / 50.f, 1.f, 3.f);
    c->SetSidewaysFriction(side);
    curTorque = carSetting.carPower;
    if (engine::AudioSource* nitro = carSounds.nitro.get()) {
        if (nitro->isPlaying()) {
            // Runs once per wheel, so with four wheels a full volume fades out in about an eighth
            // of a second.
            nitro->SetVolume(engine::Mathf::MoveTowards(nitro->volume(), 0.f, dt * 2.f));
            if (nitro->volume() == 0.f) nitro->Stop();
        }
    }
}

void VehicleControlTraffic::ShowWheel(WheelComponent& w, size_t index, float dt) {
    engine::WheelCollider* c = w.collider.get();
    engine::Transform* mesh = w.wheel.get();
    if (!c || !mesh) return;
    // One rpm is 6 degrees per second, so 60 rpm is a full turn each second.
    w.rotation = engine::Mathf::Repeat(w.rotation + dt * c->rpm() * 6.f, 360.f);
    w.rotation2 += (c->steerAngle() - w.rotation2) * 0.1f;
    mesh->SetLocalRotation(engine::Quat::Euler(w.rotation, w.rotation2, 0.f));
    engine::Vec3 local = mesh->localPosition();
    engine::WheelHit hit;
    if (c->GetGroundHit(hit)) {
        const engine::Vec3 centre = c->transform().TransformPoint(c->center());
        const float scale = std::max(1e-3f, transform().lossyScale().y);
        // Measured along the car's up axis, so a tilted car gets the right height; dividing by the
        // scale turns it into local units.
        const float above = engine::Vec3::Dot(centre - hit.point, transform().up());
        local.y = Clamp(local.y - (above / scale - c->radius()), -10.f, w.pos_y);
    } else {
        if (!funnyVehicle)
            if (engine::ParticleSystem* p = Particle[index].get()) p->Stop();
        // With no ground below, the wheel hangs at full suspension travel.
        local.y = w.startPos.y - carWheels.setting.Distance;
        if (engine::Rigidbody* body = myRigidbody.get()) body->AddForce(engine::Vec3::down() * kAirForce);
    }
    mesh->SetLocalPosition(local);
}

void VehicleControlTraffic::EngineSound() {
    engine::AudioSource* idle = carSounds.IdleEngine.get();
    if (!idle) return;
    const float span = std::max(1.f, carSetting.shiftUpRPM - carSetting.idleRPM);
    // With the default settings the pitch is 0.6 at 500 rpm, 0.85 at 1500 and 1.1 at 2500.
    idle->SetPitch(Clamp((motorRPM - carSetting.idleRPM) / span * 0.5f + 0.6f, 0.f, 10.f));
    idle->SetVolume(engine::Mathf::MoveTowards(idle->volume(), std::abs(accel) + 0.5f, 0.01f));
}

void VehicleControlTraffic::OnCollisionEnter(const engine::Collision& collision) {
    engine::Rigidbody* body = myRigidbody.get();
    if (!body) return;
    if (engine::AudioSource* crash = carSounds.crash.get(); crash && !crash->isPlaying()) {
        crash->SetVolume(Clamp(body->velocity().magnitude() / 10.f, 0.1f, 1.f));
        crash->Play();
    }
    engine::GameObject* other = collision.gameObject.get();
    if (!other) return;
    // A hit may land on a child collider, so the object owning the rigid body is searched instead.
    if (engine::Rigidbody* ob = collision.rigidbody.get()) other = &ob->gameObject();
    if (auto* car = other->GetComponent<VehicleControlTraffic>(); car && car != this) {
        car->slip2 = std::min(collision.relativeVelocity.magnitude(), 10.f);
        const engine::Vec3 w = body->angularVelocity();
        body->SetAngularVelocity({w.x * -0.5f, w.y * 0.5f, w.z * -0.5f});
        engine::Vec3 v = body->velocity();
        v.y *= 0.5f;
        body->SetVelocity(v);
        return;
    }
    if (auto* walker = other->GetComponentInParent<AICharacterControl>(); walker && walker->isActive) {
        float impact = collision.relativeVelocity.magnitude();
        if (collision.contactCount() > 0)
            impact = std::abs(engine::Vec3::Dot(collision.relativeVelocity, collision.GetContact(0).normal));
        if (impact < kKillSpeed) return;
        walker->forceDiraction = body->velocity() / AICharacterControl::kDeathPush;  // the bone takes the car's velocity
        walker->Dead();
    }
}

void VehicleControlTraffic::OnCollisionStay(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (engine::Rigidbody* ob = collision.rigidbody.get()) other = &ob->gameObject();
    if (!other) return;
    // Holds slip2 at 2 against the decay while the cars touch. That lowers grip but does not
    // exceed the limit for slowed steering.
    if (auto* car = other->GetComponent<VehicleControlTraffic>(); car && car != this) car->slip2 = 2.f;
}
