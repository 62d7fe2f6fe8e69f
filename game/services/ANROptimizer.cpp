/*
 * Starts the watchdog and passes its kill notice to subscribers. Subscribers change the list by
 * replacing it, so a raise on the watchdog's thread can walk its own snapshot.
 */
#include "game/services/ANROptimizer.h"

#include "engine/sdk/SdkModule.h"
#include "engine/sdk/Watchdog.h"

uint64_t ANRCallback::Subscribe(Fn fn) {
    std::lock_guard lock(mutex_);
    // Edits a copy, because a raise may still be walking the current list.
    auto next = std::make_shared<List>(*callback_);
    const uint64_t id = nextId_++;
    next->emplace_back(id, std::move(fn));
    callback_ = std::move(next);
    return id;
}

void ANRCallback::Unsubscribe(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>();
    for (const auto& entry : *callback_)
        if (entry.first != id) next->push_back(entry);
    callback_ = std::move(next);
}

void ANRCallback::OnKillingProcess() {
    std::shared_ptr<const List> list;
    {
        std::lock_guard lock(mutex_);
        // A callback unsubscribed after this point can still run once from the snapshot.
        list = callback_;
    }
    for (const auto& entry : *list) {
        if (entry.second) entry.second();
    }
}

void ANROperator::Create(int timeoutCheckDuration, int checkInterval) {
    engine::Watchdog& watchdog = engine::SdkModule::Get().watchdog();
    if (jProxy && watchdog.running()) return;
    jProxy = std::make_shared<ANRCallback>();
    ++created;
    // Held weakly, so this listener does not keep a replaced bridge alive.
    std::weak_ptr<ANRCallback> proxy = jProxy;
    watchdog.OnKillingProcess.Listen([proxy] {
        if (auto p = proxy.lock()) p->OnKillingProcess();
    });
    watchdog.Create(timeoutCheckDuration, checkInterval);
}

void ANROptimizer::Start() { ANROperator::Create(kTimeoutCheckDuration, kCheckInterval); }
