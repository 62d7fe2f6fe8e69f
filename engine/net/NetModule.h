// The network module of a running engine: the worker threads of HTTP requests
// and pings, and the scripted connectivity of tests. Its destructor stops the
// workers (a request in flight is aborted) and joins them, so no completion is
// posted after the engine goes.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/loop/MainThreadQueue.h"
#include "engine/net/Reachability.h"

namespace engine {

class NetModule final : public EngineModule {
public:
    NetModule();
    ~NetModule() override;

    // The running engine's module (made on first use); null without an engine.
    static NetModule* CurrentOrNull();

    // Runs `work` on a worker thread; it posts what it finds through `queue`.
    void RunOnWorker(std::function<void(const std::atomic<bool>& stop)> work);
    MainThreadQueue& queue() { return *queue_; }
    // Posts `fn` to the hand-over queue as a call into game code: an
    // exception is logged as "Exception in Engine.<what>" and the frame goes on.
    void Deliver(const char* what, std::function<void()> fn);
    bool stopping() const { return stop_.load(); }

    // Scripted connectivity (tests): empty means the real answer.
    std::optional<NetworkReachability> scriptedReachability;
    bool pingScripted = false;
    std::optional<int> scriptedPingMs;  // none: no reply (false after the timeout)

    // Scripted pings that never answer, released when their timeout passes.
    struct SilentPing {
        double due;  // realtimeSinceStartup
        std::function<void(bool, int)> cb;
    };
    std::vector<SilentPing> silentPings;
    void OnFrameBegin() override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void Reap();
    MainThreadQueue* queue_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::list<Worker> workers_;
};

}  // namespace engine
