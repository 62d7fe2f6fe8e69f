/*
 * Holds a car in place for its driver: InitChase stores the body, clears the driver flags and
 * brakes each wheel under it, while DeInit drops the body without releasing those brakes.
 */
#include "game/vehicles/car/Autopilot.h"

#include "engine/core/objects/GameObject.h"
#include "engine/physics/WheelCollider.h"

namespace Game::Vehicle {

void Autopilot::InitChase(engine::Rigidbody* body) {
    ++initChaseCalls;
    chasedBody = engine::Ref<engine::Rigidbody>(body);
    DriverWasKilled = false;
    DriverExit = false;
    if (!body) return;
    for (engine::WheelCollider* w : body->gameObject().GetComponentsInChildren<engine::WheelCollider>()) {
        w->SetMotorTorque(0.f);
        w->SetBrakeTorque(1000.f);
    }
}

void Autopilot::DeInit() {
    ++deInitCalls;
    chasedBody = {};
}

}  // namespace Game::Vehicle
