// The engine module that owns the physics world and hooks it into the frame:
// one step per fixed step (with the fixed step's length), then the contact
// and trigger callbacks. Created on first use by a collider, a body or a
// query (Engine::RequireModule).
//
// One world serves every loaded scene, the persistent one included, so an
// object moved there with DontDestroyOnLoad keeps colliding with the active
// scene; an unloading scene's colliders leave it through their OnDisable.
// Later modules (joints, wheels, character controller, ragdolls) reach the
// world through world() from inside engine/physics.
#pragma once

#include <memory>

#include "engine/core/loop/EngineModule.h"

namespace engine {

namespace detail {
class PhysicsWorld;
}

class PhysicsModule final : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    // The current engine's module, created when missing (null without an engine).
    static PhysicsModule* Require();
    // The current engine's module if it exists.
    static PhysicsModule* Find();

    detail::PhysicsWorld& world() { return *world_; }

    void OnPhysicsStep(double dt) override;
    void OnFixedStepCallbacks() override;
    void OnFixedStepsDone() override;
    void OnSceneUnloading(Scene& scene) override;

private:
    std::unique_ptr<detail::PhysicsWorld> world_;
};

}  // namespace engine
