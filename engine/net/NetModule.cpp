/*
 * Keeps the worker threads of network requests and carries their results to the engine's
 * main-thread queue. RunOnWorker first joins the threads that have finished, then starts a new one
 * for its job. Deliver posts a callback to the queue, and OnFrameBegin uses it to fail scripted
 * pings whose time has run out.
 */
#include "engine/net/NetModule.h"

#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"

namespace engine {

NetModule::NetModule() : queue_(&Engine::Current().mainThreadQueue()) {}

NetModule::~NetModule() {
    // Raised first, so that jobs polling it end early and the joins below do not wait for whole
    // transfers.
    stop_ = true;
    std::list<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers) {
        if (w.thread.joinable()) w.thread.join();
    }
}

NetModule* NetModule::CurrentOrNull() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<NetModule>() : nullptr;
}

void NetModule::Reap() {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void NetModule::RunOnWorker(std::function<void(const std::atomic<bool>& stop)> work) {
    Reap();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    workers_.push_back(Worker{std::thread([this, done, work = std::move(work)] {
                                  work(stop_);
                                  // Set last: Reap joins a thread once it sees this, so that join
                                  // hardly waits.
                                  done->store(true);
                              }),
                              done});
}

void NetModule::Deliver(const char* what, std::function<void()> fn) {
    queue_->Post([what, fn = std::move(fn)] {
        if (Engine* e = Engine::TryCurrent()) e->SafeCall(nullptr, what, fn);
    });
}

void NetModule::OnFrameBegin() {
    if (silentPings.empty()) return;
    double now = Time::realtimeAsDouble();
    std::vector<SilentPing> due;
    std::erase_if(silentPings, [&](SilentPing& p) {
        if (p.due > now) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (auto& p : due) Deliver("Ping", [cb = std::move(p.cb)] { cb(false, -1); });
}

}  // namespace engine
