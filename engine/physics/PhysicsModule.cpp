#include "engine/physics/PhysicsModule.h"
#include "engine/core/loop/Engine.h"

#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

PhysicsModule::PhysicsModule() : world_(std::make_unique<detail::PhysicsWorld>()) {}

PhysicsModule::~PhysicsModule() = default;

PhysicsModule* PhysicsModule::Require() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<PhysicsModule>() : nullptr;
}

PhysicsModule* PhysicsModule::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<PhysicsModule>() : nullptr;
}

void PhysicsModule::OnPhysicsStep(double dt) { world_->Step(dt); }

void PhysicsModule::OnFixedStepCallbacks() { world_->DeliverCallbacks(); }

void PhysicsModule::OnFixedStepsDone() {
    // What is left of the frame's time after its steps, as a share of a step.
    float step = Time::fixedDeltaTime();
    if (step > 0) world_->Interpolate((Time::time() - Time::fixedTime()) / step);
}

void PhysicsModule::OnSceneUnloading(Scene&) {
    // The scene's colliders and bodies have left in their OnDisable; make sure
    // nothing of it is pushed again.
    world_->Sync();
}

}  // namespace engine
