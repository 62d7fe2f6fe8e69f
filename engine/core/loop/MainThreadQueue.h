// Work handed to the main thread. Post from any thread; the main thread
// drains in order, running each action outside the lock. A throwing action
// is logged and ends that drain; the rest run at the next drain.
//
// The frame's drain runs only what was queued when it began, so an action
// that queues its next step hands it to the next frame, and it stops once
// kFrameBudget of wall time is spent (after at least one action): threads
// that post faster than the main thread can run never hold a frame. What is
// left waits for the next frame, in the same order. When the backlog passes
// kBacklogWarning the drain logs it once, and once more when it is back under.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    static constexpr std::chrono::microseconds kFrameBudget{2000};
    static constexpr size_t kBacklogWarning = 100'000;  // actions waiting

    void Post(std::function<void()> action);  // any thread
    // Main thread only. Runs up to `max` actions (what they queue included),
    // or, when max < 0, the ones queued when the drain began until `budget`
    // is spent; returns how many ran.
    int Drain(int max = -1, std::chrono::nanoseconds budget = kFrameBudget);
    size_t size() const;
    bool backlogged() const { return backlogged_; }  // main thread

private:
    void CheckBacklog(size_t waiting);

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
    bool backlogged_ = false;  // main thread only
};

}  // namespace engine
