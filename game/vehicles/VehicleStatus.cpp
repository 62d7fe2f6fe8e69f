/*
 * Ties a vehicle's health object to the DrivableVehicle above it and manages the camera marks.
 * RootVehicle caches the parent, from which the driver is read and whose object the pool callback
 * is registered on. The list of added marks doubles as the sign that marking is done, so removal
 * must empty it before the vehicle can be marked again.
 */
#include "game/vehicles/VehicleStatus.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "game/camera/CameraCollision.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/PoolManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

void VehicleStatus::Start() { Initialization(false); }

void VehicleStatus::OnEnable() { RootVehicle(); }

DrivableVehicle* VehicleStatus::RootVehicle() {
    // A failed search is not remembered, so the next call looks again.
    if (!rootDrivableVehicle.get()) {
        if (auto* v = GetComponentInParent<DrivableVehicle>()) {
            rootDrivableVehicle = engine::Ref<DrivableVehicle>(v);
            rootObject = engine::Ref<engine::GameObject>(&v->gameObject());
        }
    }
    return rootDrivableVehicle.get();
}

void VehicleStatus::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    Dead = false;
    if (!MainCollider.get())
        if (auto* c = GetComponent<engine::Collider>()) MainCollider = engine::Ref<engine::Collider>(c);
}

Character::HitEntity* VehicleStatus::GetVehicleDriver() {
    DrivableVehicle* v = RootVehicle();
    return v ? v->CurrentDriver.get() : nullptr;
}

void VehicleStatus::SetCameraIgnoreCollision() {
    if (!ignoreCollisionsInstance.empty()) return;  // marked already
    auto mark = [this](engine::GameObject& obj) {
        // A mark that was there before is not recorded, so removal leaves it alone. This also
        // keeps two colliders on one object from adding two marks.
        if (obj.GetComponent<IgnoreCollision>()) return;
        ignoreCollisionsInstance.emplace_back(obj.AddComponent<IgnoreCollision>());
    };
    mark(gameObject());
    for (const auto& ref : AdditionalColliders)
        if (engine::Collider* c = ref.get()) mark(c->gameObject());
    if (engine::GameObject* root = rootObject.get()) {
        if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find())
            pools->AddBeforeReturnEvent(root, [self = engine::Ref<VehicleStatus>(this)](engine::GameObject*) {
                // The callback holds a Ref because the status may be gone by the time the vehicle
                // returns to its pool.
                if (VehicleStatus* s = self.get()) s->RemoveCameraIgnoreCollision();
            });
    }
}

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (const auto& ref : ignoreCollisionsInstance)
        if (IgnoreCollision* c = ref.get()) engine::Object::Destroy(c);
    ignoreCollisionsInstance.clear();
}

}  // namespace Game::Vehicle
