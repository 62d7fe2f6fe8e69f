// The not-responding watchdog: a real thread that checks, every `interval`
// seconds of wall time, the heartbeat the frame loop bumps in phase 1. When
// the heartbeat has not moved for `timeout` seconds (seen at the first check
// after that) it logs once for that
// stall and raises `OnKillingProcess` on its own thread; it never kills the
// process, and it sleeps while the app is paused (a paused app draws no
// frames). A stall ends when the heartbeat moves again. Create starts it once;
// later calls do nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Event.h"

namespace engine {

class SdkModule;

class Watchdog {
public:
    explicit Watchdog(SdkModule& sdk);
    ~Watchdog();  // stops the thread

    // Seconds, the time-out first: the game starts it with (3, 5), a stall
    // being 3 s without a heartbeat, checked every 5 s.
    void Create(double timeout, double interval);
    bool running() const { return thread_.joinable(); }
    // What Create started it with (0 before).
    double timeout() const { return timeout_; }
    double interval() const { return interval_; }
    int stallsReported() const { return stalls_.load(); }

    ThreadSafeEvent<> OnKillingProcess;

private:
    void Loop(double interval, double timeout);

    SdkModule& sdk_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<int> stalls_{0};
    double timeout_ = 0, interval_ = 0;
    std::thread thread_;
};

}  // namespace engine
