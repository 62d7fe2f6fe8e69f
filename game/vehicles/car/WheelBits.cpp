/*
 * Keeps a wheel's model on its collider and varies the collider's radius. Awake measures the
 * starting radius, Update places the model, and FixedUpdate drives SlowUpdate through a timer that
 * Awake creates.
 */
#include "game/vehicles/car/WheelBits.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"

namespace Game::Vehicle {

void SimpleWheelController::Awake() {
    if (!WheelModel.get() && transform().childCount() > 0) WheelModel = engine::Ref<engine::Transform>(transform().GetChild(0));
    if (!Wheel.get())
        if (auto* w = GetComponent<engine::WheelCollider>()) Wheel = engine::Ref<engine::WheelCollider>(w);
    if (engine::WheelCollider* w = Wheel.get()) {
        startWheelRadius = w->radius();
        // A starting radius of 0.4 gives a limit of 0.6.
        maxWheelRadius = kMaxRadiusFactor * startWheelRadius;
    }
    slowUpdate = std::make_shared<GlobalComponent::SlowUpdateProc>(
        [self = engine::Ref<SimpleWheelController>(this)] {
            if (SimpleWheelController* c = self.get()) c->SlowUpdate();
        },
        kSlowUpdatePeriod);
}

void SimpleWheelController::FixedUpdate() {
    if (slowUpdate) slowUpdate->ProceedOnFixedUpdate();
}

void SimpleWheelController::Update() {
    engine::WheelCollider* w = Wheel.get();
    engine::Transform* model = WheelModel.get();
    if (!w || !model) return;
    engine::Vec3 pos;
    engine::Quat rot;
    w->GetWorldPose(pos, rot);
    if (IsBikeWheel)
        if (engine::Transform* point = WheelPoint.get()) {
            const engine::Vec3 p = point->position();
            // Height and rotation still come from the collider.
            pos.x = p.x;
            pos.z = p.z;
        }
    model->SetPositionAndRotation(pos, rot);
}

void SimpleWheelController::SlowUpdate() {
    engine::WheelCollider* w = Wheel.get();
    // A zero start means Awake found no collider to measure; going on would shrink the wheel
    // towards nothing.
    if (!w || startWheelRadius <= 0.f) return;
    const float dt = engine::Time::deltaTime();
    if (!w->isGrounded()) {
        // With dt at 0.02, a wheel goes from 0.4 to 0.6 in ten calls and back in five, as
        // shrinking is twice as fast.
        if (w->radius() < maxWheelRadius) w->SetRadius(std::min(w->radius() + dt, maxWheelRadius));
    } else if (w->radius() > startWheelRadius) {
        w->SetRadius(std::max(w->radius() - 2.f * dt, startWheelRadius));
    }
}

void SimpleWheelController::ResetWheelCollider() {
    if (engine::WheelCollider* w = Wheel.get(); w && startWheelRadius > 0.f) w->SetRadius(startWheelRadius);
}

}  // namespace Game::Vehicle
