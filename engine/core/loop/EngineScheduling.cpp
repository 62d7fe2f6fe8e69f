// Scheduling: routines (started, nested, waited on, stopped with their host)
// and delayed calls by receiver name.
#include <algorithm>

#include "engine/core/loop/Engine.h"
#include "engine/core/loop/EngineDetail.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"

namespace engine {

using detail::kTimeEpsilon;

namespace {

// Limits how far one repeating call catches up in a frame. With a period of 0.001 s and a frame of
// 0.25 s, 100 calls run and the rest stay due for the next frame.
constexpr int kMaxRepeatsPerFrame = 100;

}  // namespace

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Behaviour& host, Routine routine) {
    if (!routine.valid()) return {};
    if (!host.gameObject_ || !host.gameObject_->activeInHierarchy_ || host.IsPendingDestroy()) {
        Log::Warning("Routine not started: '{}' ({}) is inactive", host.gameObject_ ? host.gameObject_->name : "",
                     host.className());
        return {};
    }
    RoutineState& r = AddRoutine(std::move(routine), Ref<Behaviour>(&host), 0);
    // The routine runs up to its first wait before StartRoutine returns, so it may already be over
    // when the caller gets the handle.
    ResumeRoutine(r);
    return RoutineHandle{r.id};
}

void Engine::AttachChildRoutine(Routine::Handle parent, Routine child) {
    RoutineState* p = runningRoutine_;
    // Stored before the checks: on an early return the parent still has a wait to be tested from
    // the next frame on.
    parent.promise().wait = RoutineWait{WaitKind::Routine, 0, time_.frameCount, 0, {}};
    if (!p || !child.valid()) return;
    Behaviour* host = p->host.get();
    if (!host) return;
    RoutineState& r = AddRoutine(std::move(child), p->host, p->id);
    // The id is set before the child runs, because the child may finish at once. The parent then
    // finds it done and goes on in a later frame, not immediately.
    parent.promise().wait.routineId = r.id;
    ResumeRoutine(r);
}

// Takes over the coroutine frame, which RoutineState::End destroys. States sit behind unique_ptr
// so that a reference held across a resume stays valid when that routine starts others and the
// list grows.
Engine::RoutineState& Engine::AddRoutine(Routine routine, Ref<Behaviour> host, uint64_t parentId) {
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId_++;
    state->handle = routine.Release();
    state->host = std::move(host);
    state->parentId = parentId;
    routines_.push_back(std::move(state));
    return *routines_.back();
}

// An id that is no longer listed counts as finished, so a wait on a routine already swept from the
// list still ends.
bool Engine::IsRoutineRunning(uint64_t id) const {
    for (const auto& r : routines_) {
        if (r->id == id) return !r->done;
    }
    return false;
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& r : routines_) {
        if (r->id == handle.id && !r->done) {
            r->Stop();
            // children end with their parent
            for (auto& c : routines_) {
                // The recursion follows the whole chain: if 1 started 2 and 2 started 3, stopping
                // 1 stops all three.
                if (c->parentId == handle.id && !c->done) StopRoutine(RoutineHandle{c->id});
            }
            return;
        }
    }
}

// Children need no separate pass here, as they carry the same host as their parent.
void Engine::StopRoutines(const Behaviour& host) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& r = *routines_[i];
        if (r.done || r.host.get() != &host) continue;
        r.Stop();
    }
}

bool Engine::RoutineReady(const RoutineState& r, WaitKind phase) const {
    const RoutineWait& w = r.handle.promise().wait;
    switch (w.kind) {
        // The value is the step count when the wait began: a wait begun at 7 is over once the
        // count reaches 8.
        case WaitKind::FixedStep: return phase == WaitKind::FixedStep && time_.fixedStepCount > static_cast<int64_t>(w.value);
        case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame && time_.frameCount >= w.frame;
        default: break;
    }
    // The remaining kinds are tested in the NextFrames phase alone and not in the frame they
    // began, so a wait of zero seconds still lasts until the next frame.
    if (phase != WaitKind::NextFrames || time_.frameCount <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::NextFrames: return time_.frameCount >= static_cast<int64_t>(w.value);
        case WaitKind::Seconds: return time_.time + kTimeEpsilon >= w.value;
        case WaitKind::RealSeconds: return time_.realtime + kTimeEpsilon >= w.value;
        case WaitKind::Until: return !w.predicate || w.predicate();
        case WaitKind::Routine: return !IsRoutineRunning(w.routineId);
        case WaitKind::None: return true;
        default: return false;
    }
}

void Engine::ResumeRoutine(RoutineState& r) {
    // Resumes nest when a routine awaits a child, which runs on top of its parent; the saved
    // pointer makes the parent the running routine again.
    RoutineState* saved = runningRoutine_;
    runningRoutine_ = &r;
    r.running = true;
    r.handle.promise().wait = {};
    r.handle.resume();
    r.running = false;
    runningRoutine_ = saved;
    auto& promise = r.handle.promise();
    if (promise.error) {
        // Rethrown inside SafeCall so that it is handled like an exception from any other
        // callback; the routine then ends.
        SafeCall(r.host.get(), "Routine", [&] { std::rethrow_exception(promise.error); });
        promise.error = nullptr;
        r.stopRequested = true;
    }
    // A stop requested during the resume takes effect here, once the coroutine is suspended or
    // done; destroying its frame while it executes would be undefined behaviour.
    if (r.stopRequested || r.handle.done()) r.End();
}

void Engine::StepRoutines(WaitKind phase) {
    // The count is fixed up front, so routines started during this pass, which have already run
    // their first stretch, are not stepped again in it.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineState& r = *routines_[i];
        if (r.done || r.running) continue;
        Behaviour* host = r.host.get();
        if (!host || host->IsPendingDestroy() || !host->gameObject_->activeInHierarchy_) {
            r.End();
            continue;
        }
        // A wait condition is game code living in the routine's frame: a stop
        // it causes (it hides or destroys the host) waits until it returns.
        bool ready = false;
        r.running = true;
        const bool threw = !SafeCall(r.host.get(), "Routine", [&] { ready = RoutineReady(r, phase); });
        r.running = false;
        if (threw || r.stopRequested) {
            r.End();
            continue;
        }
        if (ready) ResumeRoutine(r);
    }
    // States are swept when no routine is on the call stack, since ResumeRoutine and
    // AttachChildRoutine still hold references to them.
    if (!runningRoutine_) {
        std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return r->done; });
    }
}

// ---------------------------------------------------------------------------
// Delayed calls

void Engine::AddInvoke(Behaviour& b, const std::string& method, double delay, double period, bool unscaled) {
    double now = unscaled ? time_.realtime : time_.time;
    InvokeEntry e;
    e.target = Ref<Behaviour>(&b);
    e.method = method;
    // A negative delay counts as zero, and the due time is on the clock chosen above.
    e.due = now + std::max(0.0, delay);
    e.period = period;
    e.unscaled = unscaled;
    e.seq = ++invokeSeq_;
    invokes_.push_back(std::move(e));
}

// Only the target is cleared, because RunInvokes may be walking the list by index. A null method
// matches all of the behaviour's calls.
void Engine::CancelInvokes(const Behaviour& b, const std::string* method) {
    for (auto& e : invokes_) {
        if (e.target.get() == &b && (!method || e.method == *method)) e.target.reset();
    }
}

bool Engine::HasInvokes(const Behaviour& b, const std::string* method) const {
    for (const auto& e : invokes_) {
        if (e.target.get() == &b && (!method || e.method == *method)) return true;
    }
    return false;
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    // Entries keep their index while calls run: new ones are appended, cancelled
    // ones only lose their target, and the list is compacted afterwards.
    struct Due {
        double due;
        uint64_t seq;
        size_t index;
        // Earliest due first, ties in the order they were added: due 1.0 with seq 5 runs before
        // due 1.2 with seq 3.
        bool operator<(const Due& o) const { return std::pair(due, seq) < std::pair(o.due, o.seq); }
    };
    std::vector<Due> due;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        const InvokeEntry& e = invokes_[i];
        if (!e.target) continue;
        double now = e.unscaled ? time_.realtime : time_.time;
        if (e.due <= now + kTimeEpsilon) due.push_back({e.due, e.seq, i});
    }
    std::sort(due.begin(), due.end());
    for (const Due& d : due) {
        for (int fired = 0; fired < kMaxRepeatsPerFrame; ++fired) {
            // Looked up again on each round because the previous call may have moved the list's
            // storage; the method name is copied below for the same reason.
            InvokeEntry& e = invokes_[d.index];
            Behaviour* b = e.target.get();
            if (!b || b->IsPendingDestroy()) {
                e.target.reset();
                break;
            }
            std::string method = e.method;
            double now = e.unscaled ? time_.realtime : time_.time;
            if (e.period > 0) {
                // The entry is updated before the call, so the call can cancel or re-add itself.
                // Adding to the due time, not to now, avoids drift: due 1.0, period 0.5, now 2.1
                // fires for 1.0, 1.5 and 2.0, then waits for 2.5.
                e.due += e.period;
            } else {
                e.target.reset();
            }
            Receivers::Call(*b, method);
            const InvokeEntry& after = invokes_[d.index];  // the call may have appended (and moved) entries
            if (!after.target || after.period <= 0 || after.due > now + kTimeEpsilon) break;
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
}

}  // namespace engine
