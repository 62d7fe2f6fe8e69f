// Work handed to the main thread. Post from any thread; the main thread
// drains in order, running each action outside the lock. A throwing action
// is logged and ends that drain; the rest run at the next drain. A full drain
// runs only what was queued when it began: an action that queues its next
// step, or threads that keep posting, never keep it from returning.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> action);  // any thread
    // Main thread only. Runs up to `max` actions, or, when max < 0, the ones
    // queued when the drain began; returns how many ran.
    int Drain(int max = -1);
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
};

}  // namespace engine
