/*
 * Detects a stalled main loop from a separate thread by comparing the module's heartbeat between
 * timed checks. Create starts the thread, Loop does the checks, and the destructor sets stop_
 * under the mutex, wakes the thread and joins it.
 */
#include "engine/sdk/Watchdog.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/sdk/SdkModule.h"

namespace engine {

Watchdog::Watchdog(SdkModule& sdk) : sdk_(sdk) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Watchdog::Create(double timeout, double interval) {
    if (thread_.joinable()) return;
    // Written as negated comparisons so that NaN is refused as well.
    if (!(interval > 0) || !(timeout > 0)) {
        Log::Warning("Watchdog: timeout {} and interval {} must be above 0", timeout, interval);
        return;
    }
    timeout_ = timeout;
    interval_ = interval;
    Log::Info("Watchdog: checking every {} s, a stall after {} s", interval, timeout);
    thread_ = std::thread([this, interval, timeout] { Loop(interval, timeout); });
}

void Watchdog::Loop(double interval, double timeout) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    const auto limit = std::chrono::duration<double>(timeout);
    uint64_t lastBeat = sdk_.heartbeat();
    // Holds the time of the check that saw the beat move, not of the beat itself. With timeout 3
    // and interval 5, a loop that stops at 7 s is seen as moved at 10 s and reported at 15 s, as 5
    // s without response.
    auto lastMove = Clock::now();
    bool reported = false;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, period, [this] { return stop_; });
        if (stop_) break;
        auto now = Clock::now();
        uint64_t beat = sdk_.heartbeat();
        if (beat != lastBeat || sdk_.paused()) {
            // A frame ran, or the app sleeps: no stall (the pause restarts the count).
            lastBeat = beat;
            lastMove = now;
            reported = false;
            continue;
        }
        if (reported || now - lastMove < limit) continue;
        reported = true;
        ++stalls_;
        // Handlers run without the lock, so the destructor can set stop_ meanwhile; its join still
        // waits for them to return.
        lock.unlock();
        Log::Error("Watchdog: the main loop has not responded for {0:F1} s", std::chrono::duration<double>(now - lastMove).count());
        OnKillingProcess.Invoke();
        lock.lock();
    }
}

}  // namespace engine
