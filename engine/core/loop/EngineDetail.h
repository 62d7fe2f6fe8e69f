// What the engine's source files share and nobody else sees: the current
// engine slot, the frame's time tolerance, a routine's bookkeeping and the
// small helpers the lifecycle and scheduling code both use. Include it only
// from engine/core's Engine*.cpp, Scene.cpp and Templates.cpp.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Routine.h"

namespace engine {

namespace detail {

constexpr double kTimeEpsilon = 1e-9;  // s: absorbs rounding of summed frame deltas

// The engine Engine::Current returns (main thread only).
Engine*& CurrentEngine();

// Makes `engine` current for a scope (a frame, a scene loaded at once);
// afterwards the engine current before, or `engine` when there was none.
class CurrentScope {
public:
    explicit CurrentScope(Engine& engine) : engine_(engine), saved_(CurrentEngine()) { CurrentEngine() = &engine; }
    ~CurrentScope() { CurrentEngine() = saved_ ? saved_ : &engine_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine& engine_;
    Engine* saved_;
};

// The behaviour a component is, or null (transforms, colliders, renderers).
inline Behaviour* AsBehaviour(Component& c) { return dynamic_cast<Behaviour*>(&c); }

}  // namespace detail

struct Engine::RoutineState {
    uint64_t id = 0;
    Routine::Handle handle;
    Ref<Behaviour> host;
    uint64_t parentId = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = false;

    // Frees the coroutine frame for good.
    void End() {
        if (handle) handle.destroy();
        handle = {};
        done = true;
    }
    // Ends it now, or, while its own code runs, once that code returns.
    void Stop() {
        if (running) {
            stopRequested = true;
        } else {
            End();
        }
    }
};

}  // namespace engine
