/*
 * Turns what a routine co_awaits into a wait record in its promise, which the engine tests in its
 * frame phases to decide when to resume it. The factory functions at the end build records with
 * relative amounts, and WaitAwaiter makes them absolute against the current engine's clocks at the
 * moment of suspension. Awaiting a child or a handle records a routine to wait for instead.
 */
#include "engine/core/loop/Routine.h"

#include <algorithm>

#include "engine/core/objects/Scene.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    // Works on a copy, counting from the suspension and not from when the wait was built:
    // Seconds(2) awaited at time 5 becomes 7.
    RoutineWait w = wait;
    if (Engine* e = Engine::TryCurrent()) {
        const TimeState& t = e->time();
        w.frame = t.frameCount;
        switch (w.kind) {
            case WaitKind::Seconds: w.value = t.time + w.value; break;
            case WaitKind::RealSeconds: w.value = t.realtime + w.value; break;
            // At least one frame: at frame 10, Frames(0) gives 11 and Frames(3) gives 13.
            case WaitKind::NextFrames: w.value = static_cast<double>(t.frameCount) + std::max(1.0, w.value); break;
            case WaitKind::FixedStep: w.value = static_cast<double>(t.fixedStepCount); break;
            // During the end-of-frame phase the wait moves to the next frame; otherwise it would
            // already count as met in this one.
            case WaitKind::EndOfFrame: w.frame = t.inEndOfFrame ? t.frameCount + 1 : t.frameCount; break;
            default: break;
        }
    }
    h.promise().wait = std::move(w);
}

}  // namespace detail

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    Engine* e = Engine::TryCurrent();
    // Returning false resumes the parent at once, so an empty child is skipped without losing a
    // frame.
    if (!e || !child.valid()) return false;
    e->AttachChildRoutine(parent, std::move(child));
    return true;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait w;
    w.kind = WaitKind::Routine;
    w.routineId = id;
    if (Engine* e = Engine::TryCurrent()) w.frame = e->time().frameCount;
    h.promise().wait = std::move(w);
}

detail::WaitAwaiter Seconds(double seconds) { return {RoutineWait{WaitKind::Seconds, seconds, 0, 0, {}}}; }
detail::WaitAwaiter RealSeconds(double seconds) { return {RoutineWait{WaitKind::RealSeconds, seconds, 0, 0, {}}}; }
detail::WaitAwaiter NextFrame() { return {RoutineWait{WaitKind::NextFrames, 1, 0, 0, {}}}; }
detail::WaitAwaiter Frames(int n) { return {RoutineWait{WaitKind::NextFrames, static_cast<double>(n), 0, 0, {}}}; }
detail::WaitAwaiter FixedStep() { return {RoutineWait{WaitKind::FixedStep, 0, 0, 0, {}}}; }
detail::WaitAwaiter EndOfFrame() { return {RoutineWait{WaitKind::EndOfFrame, 0, 0, 0, {}}}; }
detail::WaitAwaiter Until(std::function<bool()> pred) {
    return {RoutineWait{WaitKind::Until, 0, 0, 0, std::move(pred)}};
}
detail::WaitAwaiter While(std::function<bool()> pred) {
    return Until([p = std::move(pred)] { return !p(); });
}
detail::WaitAwaiter Wait(const std::shared_ptr<AsyncOperation>& op) {
    // The lambda holds a shared_ptr, keeping the operation alive while it is awaited; a null one
    // counts as finished.
    return Until([op] { return !op || op->isDone; });
}

}  // namespace engine
