/*
 * Adds car behaviour to the base vehicle: a pooled door part shown while a door opens, a ground
 * check and roll torque from the wheels, and a booster trigger. Awake gathers the wheel colliders
 * that CheckLocationOnGround and ApplyStabilization loop over, and the torque depends on the
 * OnGround flag set by the ground check. OpenVehicleDoor, DoorRoutine and ReturnDoorPart share
 * vehicleSpecific and whileDoorOpenLock, and the event registered on the part clears both.
 */
#include "game/vehicles/car/DrivableCar.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/VehicleController.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/WheelBits.h"

namespace Game::Vehicle {

using engine::Ref;
using engine::Vec3;

namespace {
GlobalComponent::PoolManager* Pools() { return engine::Instance<GlobalComponent::PoolManager>::Find(); }
constexpr float kDoorTimeWithoutCarPart = 1.f;  // s, when the part is not a CarSpecific
}  // namespace

void DrivableCar::Awake() {
    DrivableVehicle::Awake();
    if (auto* s = GetComponentInChildren<SteeringWheels>(true)) steeringWheels = Ref<SteeringWheels>(s);
    // Cleared first so that a repeated Awake does not list a wheel twice. The search includes
    // inactive objects because the Wheels object is switched off while the car is parked.
    wheels.clear();
    for (engine::WheelCollider* w : gameObject().GetComponentsInChildren<engine::WheelCollider>(true))
        wheels.emplace_back(w);
}

void DrivableCar::ReturnDoorPart() {
    VehicleSpecific* part = vehicleSpecific.get();
    if (!part) return;
    if (auto* pools = Pools()) pools->ReturnToPool(&part->gameObject());
    // The before-return event resets this too; the line also covers the case without a pool
    // manager.
    vehicleSpecific.reset();
}

void DrivableCar::DeInit() {
    ReturnDoorPart();
    DrivableVehicle::DeInit();
}

void DrivableCar::Drive(Character::Player* driver) {
    // The door part goes back before the controller arrives. Its return event shows SimpleModel
    // again, and the base Drive then hides it.
    ReturnDoorPart();
    DrivableVehicle::Drive(driver);
}

bool DrivableCar::IsAbleToEnter() const {
    return DrivableVehicle::IsAbleToEnter() && !whileDoorOpenLock && !DeepInWater;
}

void DrivableCar::CheckLocationOnGround() {
    // Without wheels OnGround keeps its previous value; otherwise one grounded wheel is enough.
    if (wheels.empty()) return;
    bool grounded = false;
    for (const auto& ref : wheels)
        if (engine::WheelCollider* w = ref.get(); w && w->isGrounded()) grounded = true;
    OnGround = grounded;
}

void DrivableCar::ApplyStabilization(float force) {
    // In the air the wheels give no useful difference between the sides, so no torque is added.
    if (!OnGround) return;
    engine::Rigidbody* rb = MainRigidbody();
    if (!rb) return;
    engine::Transform* com = VehiclePoints.CenterOfMass.get();
    const Vec3 c = com ? com->position() : rb->position();
    const Vec3 right = transform().right();
    float sum = 0.f;
    for (const auto& ref : wheels) {
        engine::WheelCollider* w = ref.get();
        // Skips wheels without travel, since the next step divides by the suspension distance.
        if (!w || w->suspensionDistance() <= 0.f) continue;
        Vec3 pose;
        engine::Quat rot;
        w->GetWorldPose(pose, rot);
        const Vec3 at = w->transform().position();
        // Each wheel adds its suspension extension, as a share of full travel, times its signed
        // sideways distance from the centre of mass. A right wheel 0.8 m out at full extension
        // gives -0.8, a left one at half extension +0.4, so the sum is -0.4; equal extension on
        // both sides cancels to 0.
        sum += (pose - at).magnitude() / w->suspensionDistance() * Vec3::Dot(c - at, right);
    }
    rb->AddRelativeTorque(Vec3(0.f, 0.f, 1.f) * sum * force);
}

void DrivableCar::OpenVehicleDoor(VehicleDoor door, bool isGettingIn) {
    // One part at a time, and none while a controller is in place.
    if (controller.get() || vehicleSpecific.get() || !VehicleSpecificPrefab.get()) return;
    auto* pools = Pools();
    if (!pools) return;
    auto* part = pools->GetFromPool<VehicleSpecific>(&VehicleSpecificPrefab.get()->gameObject());
    if (!part) return;
    vehicleSpecific = Ref<VehicleSpecific>(part);
    whileDoorOpenLock = true;
    // Registered on the part, so the same clean-up serves DoorRoutine, Drive and DeInit.
    // SimpleModel comes back only without a controller, because a driven car keeps it hidden.
    pools->AddBeforeReturnEvent(part, [self = Ref<DrivableCar>(this)](engine::GameObject*) {
        DrivableCar* car = self.get();
        if (!car) return;
        car->whileDoorOpenLock = false;
        car->vehicleSpecific.reset();
        if (!car->controller.get())
            if (engine::GameObject* model = car->SimpleModel.get()) model->SetActive(true);
    });
    if (engine::GameObject* model = SimpleModel.get()) model->SetActive(false);
    engine::Transform* under = MainRigidbody() ? &MainRigidbody()->transform() : &transform();
    part->transform().SetParent(under, false);
    part->transform().SetLocalPosition(Vec3::zero());
    part->transform().SetLocalRotation(engine::Quat::identity());
    float time = kDoorTimeWithoutCarPart;
    if (auto* car = dynamic_cast<CarSpecific*>(part)) {
        time = car->GetOutAnimationTime;
        if (engine::Animator* animator = car->CarAnimator.get()) {
            animator->SetBool(CarSpecific::EnterInCarAnimatorBool, isGettingIn);
            animator->SetTrigger(door == VehicleDoor::LeftDoor ? CarSpecific::LeftDoorOpenTrigger
                                                               : CarSpecific::RightDoorOpenTrigger);
        }
    }
    // Half the time goes to each wait. With the 1 s fallback the lock opens after 0.5 s and the
    // part goes back after 1 s.
    StartRoutine(DoorRoutine(vehicleSpecific, time * 0.5f));
}

// The part is taken by value, so the coroutine keeps its own reference across the waits. If Drive
// or DeInit has returned the part and vehicleSpecific is still empty, the comparison fails and
// nothing is returned twice.
engine::Routine DrivableCar::DoorRoutine(Ref<VehicleSpecific> part, float halfTime) {
    co_await engine::Seconds(halfTime);
    if (part.get() && vehicleSpecific == part) whileDoorOpenLock = false;
    co_await engine::Seconds(halfTime);
    if (VehicleSpecific* p = part.get(); p && vehicleSpecific == part)
        if (auto* pools = Pools()) pools->ReturnToPool(&p->gameObject());
}

void DrivableCar::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(kBoosterTag)) return;
    // Replaces the velocity instead of adding to it, so sideways and vertical motion is lost.
    if (engine::Rigidbody* rb = MainRigidbody()) rb->SetVelocity(transform().forward() * kBoosterSpeed);
}

}  // namespace Game::Vehicle
