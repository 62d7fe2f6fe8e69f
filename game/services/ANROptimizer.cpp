#include "game/services/ANROptimizer.h"

#include "engine/sdk/SdkModule.h"
#include "engine/sdk/Watchdog.h"

uint64_t ANRCallback::Subscribe(Fn fn) {
    const uint64_t id = nextId_++;
    std::shared_ptr<const List> old = callback_.load();
    std::shared_ptr<const List> next;
    do {
        auto copy = std::make_shared<List>(*old);
        copy->emplace_back(id, fn);
        next = std::move(copy);
    } while (!callback_.compare_exchange_weak(old, next));
    return id;
}

void ANRCallback::Unsubscribe(uint64_t id) {
    std::shared_ptr<const List> old = callback_.load();
    std::shared_ptr<const List> next;
    do {
        auto copy = std::make_shared<List>();
        for (const auto& entry : *old)
            if (entry.first != id) copy->push_back(entry);
        next = std::move(copy);
    } while (!callback_.compare_exchange_weak(old, next));
}

void ANRCallback::OnKillingProcess() {
    std::shared_ptr<const List> list = callback_.load();
    for (const auto& entry : *list) {
        if (entry.second) entry.second();
    }
}

void ANROperator::Create(int timeoutCheckDuration, int checkInterval) {
    engine::Watchdog& watchdog = engine::SdkModule::Get().watchdog();
    if (jProxy && watchdog.running()) return;
    jProxy = std::make_shared<ANRCallback>();
    ++created;
    std::weak_ptr<ANRCallback> proxy = jProxy;
    watchdog.OnKillingProcess.Listen([proxy] {
        if (auto p = proxy.lock()) p->OnKillingProcess();
    });
    watchdog.Create(timeoutCheckDuration, checkInterval);
}

void ANROptimizer::Start() { ANROperator::Create(kTimeoutCheckDuration, kCheckInterval); }
