// The not-responding watchdog's bridge. The starter (ANROptimizer) runs
// ANROperator::Create(3, 5) when its object first becomes active (the remote
// switch "anr"); Create starts the platform watchdog once per run, and the
// watchdog is not stopped when the switch goes off again. The watchdog
// raises OnKillingProcess on its own thread; ANRCallback's `callback` is
// safe to subscribe and unsubscribe against that thread (an immutable list
// swapped under a short lock; a raise walks the snapshot it took, outside
// the lock) and is raised there, without a hand-over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/objects/Component.h"

class ANRCallback {
public:
    using Fn = std::function<void()>;
    // Any thread; the id ends the subscription.
    uint64_t Subscribe(Fn fn);
    void Unsubscribe(uint64_t id);
    // The watchdog's thread: raises `callback` when anyone subscribed.
    void OnKillingProcess();

private:
    using List = std::vector<std::pair<uint64_t, Fn>>;
    std::mutex mutex_;  // guards the pointer only
    std::shared_ptr<const List> callback_ = std::make_shared<const List>();
    uint64_t nextId_ = 1;
};

class ANROperator {
public:
    static inline std::shared_ptr<ANRCallback> jProxy;  // the one bridge of the run, or none
    // Does nothing while this run's watchdog runs; otherwise makes the
    // bridge and starts the watchdog with the two values.
    static void Create(int timeoutCheckDuration, int checkInterval);
    static inline int created = 0;  // bridges made (tests)
};

class ANROptimizer : public engine::Behaviour {
public:
    static constexpr int kTimeoutCheckDuration = 3;
    static constexpr int kCheckInterval = 5;

protected:
    void Start() override;
};
