/*
 * Turns trigger contacts into calls on the smart controller found among the parents. Enter and
 * exit contacts edit its sight lists through AddTarget and RemoveTarget, which do the relation and
 * duplicate checks, while stay contacts report an obstacle side through UpdateSensorInfo. Nothing
 * is forwarded until the controller reports IsInited.
 */
#include "game/combat/enemy/smart/SmartNpcSensors.h"

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Enemy {

void NPCSensor::Awake() {
    // A reference that is already set wins; the parents are searched when it is empty.
    if (!SmartNpcController)
        SmartNpcController = engine::Ref<SmartHumanoidController>(GetComponentInParent<SmartHumanoidController>());
}

void NPCSensor::OnTriggerEnter(engine::Collider& other) {
    SmartHumanoidController* smart = SmartNpcController.get();
    if (!smart || !smart->IsInited()) return;
    // A body with several colliders can arrive here repeatedly; AddTarget ignores the repeats.
    if (auto* entity = other.GetComponentInParent<Character::HitEntity>()) smart->AddTarget(entity, false);
    auto* vehicle = other.GetComponentInParent<Vehicle::DrivableVehicle>();
    if (!vehicle) return;
    if (Combat::DriverStatus* driver = vehicle->CurrentDriver.get()) {
        if (vehicle->DriverIsVulnerable())
            smart->AddTarget(driver, true);
        else if (Vehicle::VehicleStatus* status = vehicle->GetVehicleStatus())
            smart->AddTarget(status, false);
    }
    // This comes on top of the driver branch, so a vehicle whose driver is not vulnerable can have
    // its status in both sight lists.
    if (smart->VehiclesAsTargets)
        if (Vehicle::VehicleStatus* status = vehicle->GetVehicleStatus()) smart->AddTarget(status, true);
}

void NPCSensor::OnTriggerExit(engine::Collider& other) {
    SmartHumanoidController* smart = SmartNpcController.get();
    if (!smart || !smart->IsInited()) return;
    // One call is enough whichever list holds the entity, since RemoveTarget handles both.
    if (auto* entity = other.GetComponentInParent<Character::HitEntity>()) smart->RemoveTarget(entity, true);
}

void SmartHumanoidCollisionTrigger::Awake() {
    if (!HumanoidController)
        HumanoidController = engine::Ref<SmartHumanoidController>(GetComponentInParent<SmartHumanoidController>());
}

void SmartHumanoidCollisionTrigger::OnTriggerStay(engine::Collider& other) {
    SmartHumanoidController* smart = HumanoidController.get();
    if (!smart || !smart->IsInited()) return;
    if (&other.transform().root() == &transform().root()) return;  // the NPC's own body
    // Other trigger volumes, such as another NPC's sensor, are not obstacles.
    if (other.isTrigger()) return;
    smart->UpdateSensorInfo(SensorType);
}

}  // namespace Game::Enemy
