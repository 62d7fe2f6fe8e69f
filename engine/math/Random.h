// The engine's own seedable random numbers: the same seed gives the same
// sequence on every platform and standard library (no std distributions).
// `Random` is the process-wide generator the game draws from (main thread);
// `Rng` objects are independent streams.
#pragma once

#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {

// xoshiro128** seeded through splitmix64: small, fast and well distributed.
class Rng {
public:
    struct State {
        uint32_t s[4];
        bool operator==(const State&) const = default;
    };

    explicit Rng(int32_t seed = 0) { InitState(seed); }
    void InitState(int32_t seed);

    uint32_t NextUInt();
    // [a, b): the upper end is never returned; a when a == b. With b < a the
    // ends swap roles: (b, a].
    int Range(int a, int b);
    // [a, b], both ends included.
    float Range(float a, float b);
    float value();  // [0, 1], both ends included
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    Vec3 onUnitSphere();
    Quat rotationUniform();

    State state() const { return state_; }
    void setState(const State& s) { state_ = s; }

private:
    uint32_t Below(uint32_t bound);  // uniform in [0, bound), bound > 0
    State state_{};
};

// The process-wide generator. Seeded with 0 until the engine (or a test)
// calls InitState, so a run is reproducible by default.
class Random {
public:
    static void InitState(int32_t seed) { Global().InitState(seed); }
    static int Range(int a, int b) { return Global().Range(a, b); }
    static float Range(float a, float b) { return Global().Range(a, b); }
    static float value() { return Global().value(); }
    static Vec3 insideUnitSphere() { return Global().insideUnitSphere(); }
    static Vec2 insideUnitCircle() { return Global().insideUnitCircle(); }
    static Vec3 onUnitSphere() { return Global().onUnitSphere(); }
    static Quat rotationUniform() { return Global().rotationUniform(); }
    static Rng::State state() { return Global().state(); }
    static void setState(const Rng::State& s) { Global().setState(s); }

    static Rng& Global();
};

}  // namespace engine
