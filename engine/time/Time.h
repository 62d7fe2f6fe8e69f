// The game's clocks, read from the running engine.
//   deltaTime: unscaled delta x time scale; inside a fixed step it is the fixed step.
//   time: scaled seconds since start; inside a fixed step it is fixedTime.
//   fixedDeltaTime: default 0.01 s, writable (effective from the next step).
//   timeScale: the plain setter writes the base value (last writer wins);
//   requests with a priority sit on top and pause is the top priority, so a
//   feature ramping the scale cannot un-pause a modal panel.
#pragma once

#include <cstdint>

#include "engine/core/objects/Object.h"

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedUnscaledDeltaTime();
    static float timeSinceLevelLoad();
    static float realtimeSinceStartup();
    static double realtimeAsDouble();
    static int frameCount();
    static bool inFixedTimeStep();
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    static float timeScale();  // the effective value
    static void SetTimeScale(float value);
    static float baseTimeScale();

    // Sleeps the main thread (headless: advances the injected real clock).
    static void BlockMainThread(int milliseconds);
};

// A time-scale request; released on Release() or destruction.
class TimeScaleRequest {
public:
    TimeScaleRequest() = default;
    TimeScaleRequest(TimeScaleRequest&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    TimeScaleRequest& operator=(TimeScaleRequest&& o) noexcept {
        if (this != &o) {
            Release();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    // A copy holds no request (a copied component has requested nothing).
    TimeScaleRequest(const TimeScaleRequest&) {}
    TimeScaleRequest& operator=(const TimeScaleRequest& o) {
        if (this != &o) Release();
        return *this;
    }
    ~TimeScaleRequest() { Release(); }
    void Release();
    bool active() const { return id_ != 0; }
    // Changes the requested value in place.
    void Set(float value);

private:
    friend class TimeScale;
    explicit TimeScaleRequest(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

class TimeScale {
public:
    static constexpr int kPausePriority = 1000000;
    // While requests live the highest priority (newest on ties) decides.
    [[nodiscard]] static TimeScaleRequest Request(float value, int priority);
    [[nodiscard]] static TimeScaleRequest Pause() { return Request(0.f, kPausePriority); }
};

}  // namespace engine
