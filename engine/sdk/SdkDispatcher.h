// Delivers the stand-in services' callbacks after their latency, on the
// thread the service is set to: the stand-in worker thread (as the phone's
// SDKs do; the game hands such calls over itself), the main thread (through
// the engine's hand-over queue, phase 3) or at once inside the call.
//
// Latencies run on the engine's real clock (injectable: headless it is the
// sum of the frame deltas), which the module publishes each frame, so the
// same frames give the same order of completions. Every callback is a call
// into game code: an exception is logged ("Exception in SDK.<what>") and the
// rest go on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

enum class CallbackThread { Worker = 0, Main = 1, Synchronous = 2 };
// "worker", "main", "synchronous"; anything else is Worker.
CallbackThread CallbackThreadFromName(const std::string& name);

class MainThreadQueue;

class SdkDispatcher {
public:
    explicit SdkDispatcher(MainThreadQueue& queue);
    ~SdkDispatcher();  // stops the worker; undelivered callbacks are dropped
    SdkDispatcher(const SdkDispatcher&) = delete;
    SdkDispatcher& operator=(const SdkDispatcher&) = delete;

    // Any thread. `what` names the callback for the log ("direct.onLoaded").
    void Deliver(CallbackThread thread, double delaySeconds, std::string what, std::function<void()> fn);

    // Main thread, phase 1: the real clock moves on; due main-thread
    // callbacks go to the hand-over queue, due worker callbacks run.
    void Advance(double realtime);
    double now() const;
    bool OnWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }
    size_t pending() const;

private:
    struct Task {
        double due;
        uint64_t seq;
        CallbackThread thread;
        std::string what;
        std::function<void()> fn;
    };
    static void Run(const std::string& what, const std::function<void()>& fn);
    void WorkerLoop();

    MainThreadQueue& queue_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> tasks_;
    double now_ = 0;
    uint64_t seq_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine
