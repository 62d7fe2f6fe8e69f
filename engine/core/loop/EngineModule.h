// EngineModule: the hook a platform module (physics, rendering, input,
// storage, UI...) uses to take part in the frame. Module headers include this
// instead of all of Engine.h; Engine::RequireModule creates a module on first use.
#pragma once

namespace engine {

class Scene;

// A platform module hooked into the frame (physics, rendering, input, ...).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual int order() const { return 0; }  // lower runs first within a phase
    virtual void OnFrameBegin() {}
    virtual void OnInput() {}
    virtual void OnFixedStepBegin() {}
    virtual void OnFixedUpdateDone() {}  // after FixedUpdate, before the step (wheels)
    virtual void OnPhysicsStep(double /*dt*/) {}
    virtual void OnFixedStepCallbacks() {}  // contacts, triggers, joint breaks
    virtual void OnFixedStepEnd() {}
    virtual void OnFixedStepsDone() {}  // after the frame's fixed steps, before Update (interpolation)
    virtual void OnNavigation() {}
    virtual void OnTweens() {}
    virtual void OnAnimators() {}
    virtual void OnParticles() {}
    virtual void OnRender() {}
    virtual void OnDestructionDone() {}  // after frees and the scene switch
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
};

}  // namespace engine
