/*
 * Reads the running engine's `TimeState` for the game's clocks and passes changes back to it.
 * Without an engine the readers use a default state and the setters do nothing. The time scale has
 * two inputs: a base value written into the state, and requests the engine holds by id, each owned
 * by a `TimeScaleRequest`.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace {
// The result is const, so the shared idle state stays at its defaults; setters fetch the engine
// themselves.
const TimeState& T() {
    static const TimeState idle;
    Engine* e = Engine::TryCurrent();
    return e ? e->time() : idle;
}
}  // namespace

float Time::deltaTime() {
    const TimeState& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
// Float steps grow with the value: past 131072 s (about 36 hours) they are 1/64 s, longer than a
// 0.01 s fixed step. Long sessions need the double.
double Time::timeAsDouble() {
    const TimeState& t = T();
    return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) {
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    // Written as a negated test so that NaN, which fails every ordered comparison, is refused too.
    if (!(seconds > 0.f)) {
        Log::Warning("fixedDeltaTime must be positive, got {}", seconds);
        return;
    }
    e->time().fixedDeltaTime = seconds;
}
float Time::fixedUnscaledDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
float Time::timeSinceLevelLoad() {
    const TimeState& t = T();
    return static_cast<float>(t.time - t.levelLoadTime);
}
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::realtimeAsDouble() { return T().realtime; }
int Time::frameCount() { return static_cast<int>(T().frameCount); }
bool Time::inFixedTimeStep() { return T().inFixedStep; }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) {
    if (Engine* e = Engine::TryCurrent(); e && seconds > 0.f) e->time().maximumDeltaTime = seconds;
}

float Time::timeScale() {
    Engine* e = Engine::TryCurrent();
    return e ? e->EffectiveTimeScale() : 1.f;
}
void Time::SetTimeScale(float value) {
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    // Zero is valid and stops scaled time. Negative values and NaN are logged and stored as 0;
    // large ones are capped below, so 250 becomes 100.
    if (!(value >= 0.f)) {
        Log::Warning("timeScale must be 0 or more, got {}", value);
        value = 0.f;
    }
    e->time().baseScale = std::min(value, 100.f);
}
float Time::baseTimeScale() { return T().baseScale; }

void Time::BlockMainThread(int milliseconds) {
    if (milliseconds <= 0) return;
    Engine* e = Engine::TryCurrent();
    if (e && e->headless() && !e->options().realClock) {
        // Simulated time moves without sleeping: 250 ms adds 0.25 s and returns at once.
        e->AdvanceSimulatedRealTime(milliseconds / 1000.0);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TimeScaleRequest TimeScale::Request(float value, int priority) {
    Engine* e = Engine::TryCurrent();
    // The empty request has id 0, on which `Set` and `Release` do nothing, so callers need no
    // check.
    if (!e) return {};
    return TimeScaleRequest(e->AddTimeScaleRequest(value, priority));
}

void TimeScaleRequest::Release() {
    if (id_ == 0) return;
    if (Engine* e = Engine::TryCurrent()) e->RemoveTimeScaleRequest(id_);
    // Cleared even when the engine is already gone, so the destructor or a second call does not
    // release the id again.
    id_ = 0;
}

void TimeScaleRequest::Set(float value) {
    if (id_ == 0) return;
    if (Engine* e = Engine::TryCurrent()) e->SetTimeScaleRequest(id_, value);
}

}  // namespace engine
