#include "engine/core/loop/MainThreadQueue.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Actions taken from the queue under one lock: posting threads then meet the
// drainer at the lock once per batch, not once per action.
constexpr size_t kBatch = 64;

}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

int MainThreadQueue::Drain(int max, std::chrono::nanoseconds budget) {
    using Clock = std::chrono::steady_clock;
    const bool timed = max < 0;
    const Clock::time_point until = timed ? Clock::now() + budget : Clock::time_point::max();
    size_t left = 0;  // how many more may run
    if (timed) {
        // One drainer takes from the front while others append at the back, so
        // the first `left` entries are exactly those queued before this point.
        std::lock_guard lock(mutex_);
        left = std::min<size_t>(actions_.size(), std::numeric_limits<int>::max());
    } else {
        left = static_cast<size_t>(max);
    }
    std::array<std::function<void()>, kBatch> batch;
    int ran = 0;
    bool stop = false;
    while (left > 0 && !stop) {
        size_t taken = 0;
        {
            std::lock_guard lock(mutex_);
            taken = std::min({left, kBatch, actions_.size()});
            std::move(actions_.begin(), actions_.begin() + static_cast<std::ptrdiff_t>(taken), batch.begin());
            actions_.erase(actions_.begin(), actions_.begin() + static_cast<std::ptrdiff_t>(taken));
        }
        if (taken == 0) break;
        size_t done = 0;
        while (done < taken && !stop) {
            std::function<void()> action = std::move(batch[done++]);
            ++ran;
            --left;
            try {
                action();
            } catch (const std::exception& e) {
                Log::Error("Exception in a queued main-thread action: {}", e.what());
                stop = true;
            } catch (...) {
                Log::Error("Exception in a queued main-thread action");
                stop = true;
            }
            if (timed && Clock::now() >= until) stop = true;
        }
        if (done < taken) {
            // Back to the front, in their order, for the next drain.
            std::lock_guard lock(mutex_);
            actions_.insert(actions_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(done)),
                            std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(taken)));
        }
        std::fill(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(taken), nullptr);
    }
    CheckBacklog(size());
    return ran;
}

void MainThreadQueue::CheckBacklog(size_t waiting) {
    if (!backlogged_ && waiting >= kBacklogWarning) {
        backlogged_ = true;
        Log::Warning("Main-thread queue: {} actions waiting (backlog past {})", waiting, kBacklogWarning);
    } else if (backlogged_ && waiting < kBacklogWarning) {
        backlogged_ = false;
        Log::Info("Main-thread queue: backlog back under {} ({} waiting)", kBacklogWarning, waiting);
    }
}

size_t MainThreadQueue::size() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

}  // namespace engine
