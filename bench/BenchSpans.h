// Wall-time spans for benchmarks that time one part of the frame: a span
// adds up the time between its start and stop marks. The marks come as two
// behaviours (placed by execution order right before and after the code
// being timed, they bracket it in the Update and FixedUpdate phases) and as
// two modules that run before and after every other one (they bracket the
// physics step and the fixed-step callbacks).
#pragma once

#include <chrono>
#include <cmath>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"

namespace bench {

using SpanClock = std::chrono::steady_clock;

inline double SpanMs(SpanClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Span {
    SpanClock::time_point started;
    double ms = 0;
    void Start() { started = SpanClock::now(); }
    void Stop() { ms += SpanMs(SpanClock::now() - started); }
};

struct FrameSpans {
    Span marked;  // between the two mark behaviours
    Span callbacks, physics;
};

inline FrameSpans& Spans() {
    static FrameSpans spans;
    return spans;
}

class SpanStartMark : public engine::Behaviour {
protected:
    void FixedUpdate() override { Spans().marked.Start(); }
    void Update() override { Spans().marked.Start(); }
};
class SpanStopMark : public engine::Behaviour {
protected:
    void FixedUpdate() override { Spans().marked.Stop(); }
    void Update() override { Spans().marked.Stop(); }
};

class SpanFirstModule : public engine::EngineModule {
public:
    int order() const override { return -1000000; }
    void OnPhysicsStep(double) override { Spans().physics.Start(); }
    void OnFixedStepCallbacks() override { Spans().callbacks.Start(); }
};
class SpanLastModule : public engine::EngineModule {
public:
    int order() const override { return 1000000; }
    void OnPhysicsStep(double) override { Spans().physics.Stop(); }
    void OnFixedStepCallbacks() override { Spans().callbacks.Stop(); }
};

// A walkable point `distance` m from `from` at `angle` radians (turning in
// steps of 10 degrees until one is on the mesh), or `from`.
inline engine::Vec3 MeshPointAway(engine::Vec3 from, float distance, float angle) {
    for (int i = 0; i < 36; ++i) {
        const float a = angle + float(i) * 0.1745f;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(from + engine::Vec3{std::sin(a), 0.f, std::cos(a)} * distance, 3.f,
                                            engine::kAllAreas, hit))
            return hit.position;
    }
    return from;
}

}  // namespace bench
