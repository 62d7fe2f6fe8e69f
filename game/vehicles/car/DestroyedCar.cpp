/*
 * Throws the wheels off a wreck and gathers them again for its next use. Init detaches and pushes
 * them and hooks OnReturn to the pool; that event and the timed ReturnLater both end in
 * PutWheelsBack, which only writes recorded values and so may run twice for one return.
 */
#include "game/vehicles/car/DestroyedCar.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Vehicle {

void DestroyedCar::Init() {
    // The list only grows, so without this flag each reuse would add the same wheels again.
    if (!recorded_) {
        recorded_ = true;
        AddTranformsInList(LeftWheels);
        AddTranformsInList(RightWheels);
    }
    const engine::Vec3 right = transform().right();
    ApplyForceOnToWheels(LeftWheels, -right * WheelPushStrength);
    ApplyForceOnToWheels(RightWheels, right * WheelPushStrength);
    // However the wreck goes back, its wheels go back with it.
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find(); pools && pools->IsInUse(&gameObject()))
        pools->AddBeforeReturnEvent(&gameObject(), GlobalComponent::PoolEventProcessor::PoolEvent(
                                                       this, &DestroyedCar::OnReturn));
}

void DestroyedCar::OnReturn(engine::GameObject* /*wreck*/) { PutWheelsBack(); }

void DestroyedCar::AddTranformsInList(const std::vector<engine::Ref<engine::Rigidbody>>& objects) {
    for (const auto& ref : objects) {
        engine::Rigidbody* rb = ref.get();
        if (!rb) continue;
        // Local poses are relative to the wheel's parent, and PutWheelsBack attaches to the wreck
        // itself, so the two agree for wheels that are its direct children.
        const engine::Transform& t = rb->transform();
        startedTranforms.push_back({engine::Ref<engine::GameObject>(&rb->gameObject()), t.localPosition(),
                                    t.localRotation()});
    }
}

void DestroyedCar::ApplyForceOnToWheels(const std::vector<engine::Ref<engine::Rigidbody>>& wheels,
                                        engine::Vec3 direction) {
    for (const auto& ref : wheels) {
        engine::Rigidbody* rb = ref.get();
        if (!rb) continue;
        // Detached first, so that the wheel no longer follows the wreck.
        rb->transform().SetParent(nullptr);
        rb->AddForce(direction);
    }
}

void DestroyedCar::DeInitWithDelay(float delay) { StartRoutine(ReturnLater(delay)); }

engine::Routine DestroyedCar::ReturnLater(float delay) {
    co_await engine::Seconds(delay);
    // Done before the wreck goes, so that a wreck without a pool takes its wheels along when it is
    // destroyed.
    PutWheelsBack();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!pools || !pools->ReturnToPool(&gameObject())) engine::Object::Destroy(&gameObject());
}

void DestroyedCar::PutWheelsBack() {
    for (const StartedTranform& s : startedTranforms) {
        engine::GameObject* wheel = s.Object.get();
        if (!wheel) continue;
        engine::Transform& t = wheel->transform();
        t.SetParent(&transform(), false);
        t.SetLocalPosition(s.LocalPosition);
        t.SetLocalRotation(s.LocalRotation);
        if (auto* rb = wheel->GetComponent<engine::Rigidbody>()) {
            // Clears the flight speed, which would otherwise carry over into the next explosion.
            rb->SetVelocity(engine::Vec3::zero());
            rb->SetAngularVelocity(engine::Vec3::zero());
        }
    }
}

}  // namespace Game::Vehicle
