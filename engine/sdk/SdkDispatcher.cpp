/*
 * Queues callbacks with a due time and runs them on a worker thread, on the main thread or inside
 * the call itself. Deliver stores tasks; Advance moves the clock, posts due main-thread tasks to
 * the MainThreadQueue and wakes the worker, which picks out its own. One mutex guards the task
 * list, the clock and the stop flag, and callbacks run outside it. Delays pass only as Advance is
 * called.
 */
#include "engine/sdk/SdkDispatcher.h"

#include <algorithm>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/loop/MainThreadQueue.h"

namespace engine {

CallbackThread CallbackThreadFromName(const std::string& name) {
    if (name == "main") return CallbackThread::Main;
    if (name == "synchronous") return CallbackThread::Synchronous;
    return CallbackThread::Worker;
}

// worker_ is the last member declared, so the loop starts with the mutex, list and clock already
// built.
SdkDispatcher::SdkDispatcher(MainThreadQueue& queue) : queue_(queue), worker_([this] { WorkerLoop(); }) {}

SdkDispatcher::~SdkDispatcher() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SdkDispatcher::Run(const std::string& what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Exception in SDK.{}: {}", what, e.what());
    } catch (...) {
        Log::Error("Exception in SDK.{}: unknown exception", what);
    }
}

void SdkDispatcher::Deliver(CallbackThread thread, double delaySeconds, std::string what, std::function<void()> fn) {
    if (!fn) return;
    if (thread == CallbackThread::Synchronous) {
        Run(what, fn);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A negative delay counts as 0. With now_ at 10 and a delay of 0.5 the task is due at
        // 10.5, and the first Advance to reach that time releases it.
        tasks_.push_back({now_ + std::max(0.0, delaySeconds), seq_++, thread, std::move(what), std::move(fn)});
    }
    wake_.notify_all();
}

void SdkDispatcher::Advance(double realtime) {
    std::vector<Task> due;
    {
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, realtime);
        auto split = std::stable_partition(tasks_.begin(), tasks_.end(), [&](const Task& t) {
            return !(t.thread == CallbackThread::Main && t.due <= now_);
        });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(tasks_.end()));
        tasks_.erase(split, tasks_.end());
    }
    wake_.notify_all();
    // seq breaks ties, so callbacks due at the same time are posted in the order they were
    // delivered.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Task& t : due) {
        queue_.Post([what = std::move(t.what), fn = std::move(t.fn)] {
            if (Engine* e = Engine::TryCurrent()) {
                e->SafeCall(nullptr, ("SDK." + what).c_str(), fn);
            } else {
                Run(what, fn);
            }
        });
    }
}

double SdkDispatcher::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

size_t SdkDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void SdkDispatcher::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        auto next = tasks_.end();
        for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
            if (it->thread != CallbackThread::Worker || it->due > now_) continue;
            if (next == tasks_.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq)) next = it;
        }
        if (next == tasks_.end()) {
            // The scan and the wait share the lock, so a task or stop signalled in between cannot
            // be missed.
            wake_.wait(lock);
            continue;
        }
        Task t = std::move(*next);
        tasks_.erase(next);
        // Unlocked so that a callback may call Deliver. The list can change meanwhile, hence a
        // fresh scan on each pass.
        lock.unlock();
        Run(t.what, t.fn);
        lock.lock();
    }
}

}  // namespace engine
