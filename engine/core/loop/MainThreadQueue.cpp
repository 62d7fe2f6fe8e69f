#include "engine/core/loop/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

int MainThreadQueue::Drain(int max) {
    if (max < 0) {
        // One drainer takes from the front while others append at the back, so
        // the first `max` entries are exactly those queued before this point.
        std::lock_guard lock(mutex_);
        max = static_cast<int>(std::min<size_t>(actions_.size(), std::numeric_limits<int>::max()));
    }
    int ran = 0;
    while (ran < max) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            if (actions_.empty()) break;
            action = std::move(actions_.front());
            actions_.pop_front();
        }
        ++ran;
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error("Exception in a queued main-thread action: {}", e.what());
            break;
        } catch (...) {
            Log::Error("Exception in a queued main-thread action");
            break;
        }
    }
    return ran;
}

size_t MainThreadQueue::size() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

}  // namespace engine
