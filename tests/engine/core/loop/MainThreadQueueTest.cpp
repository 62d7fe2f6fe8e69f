// The engine's hand-over queue: what is queued reaches the main thread in
// order, a frame's drain always ends, and busy posters never hold a frame.
#include <algorithm>
#include <atomic>
#include <ctime>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

#include "engine/core/loop/MainThreadQueue.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Processor time of the calling thread.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class MainThreadQueueTest : public test::HeadlessTest {};

}  // namespace

// An action that queues its next step hands it to the next frame: the frame
// returns, and a chain of steps runs one step per frame.
TEST_F(MainThreadQueueTest, AnActionQueuedByAnActionRunsInTheNextFrame) {
    MainThreadQueue& queue = engine().mainThreadQueue();
    std::vector<int64_t> ranInFrame;
    constexpr int kSteps = 50;
    std::function<void()> step = [&] {
        ranInFrame.push_back(Time::frameCount());
        if (ranInFrame.size() < kSteps) queue.Post(step);
    };
    queue.Post(step);
    Step();
    ASSERT_EQ(ranInFrame.size(), 1u);
    EXPECT_EQ(queue.size(), 1u);
    Step(kSteps);
    ASSERT_EQ(ranInFrame.size(), static_cast<size_t>(kSteps));
    for (size_t i = 1; i < ranInFrame.size(); ++i) EXPECT_EQ(ranInFrame[i], ranInFrame[i - 1] + 1) << i;
    EXPECT_EQ(queue.size(), 0u);
}

// A counted drain (the game's own executer takes a few per frame) keeps its
// count, including what its actions queue.
TEST(MainThreadQueue, ACountedDrainKeepsItsCount) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Post([&] {
        ran.push_back(0);
        queue.Post([&] { ran.push_back(2); });
    });
    queue.Post([&] { ran.push_back(1); });
    EXPECT_EQ(queue.Drain(3), 3);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.Drain(3), 0);
}

// Threads posting as fast as they can do not hold a frame: every frame
// returns, and every action runs once, in its thread's order.
TEST_F(MainThreadQueueTest, BusyPostingThreadsDoNotHoldAFrame) {
    MainThreadQueue& queue = engine().mainThreadQueue();
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::vector<int> seen;  // main thread only
    std::thread poster([&] {
        for (int i = 0; !stop.load(); ++i) {
            queue.Post([&seen, i] { seen.push_back(i); });
            posted = i + 1;
        }
    });
    while (posted.load() == 0) std::this_thread::yield();
    for (int frame = 0; frame < 100000 && seen.size() < 20000; ++frame) Step();
    stop = true;
    poster.join();
    for (int frame = 0; frame < 100000 && queue.size() > 0; ++frame) Step();  // a budget a frame
    EXPECT_EQ(queue.size(), 0u);
    ASSERT_FALSE(seen.empty());
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i));
}

// Eight threads posting without pause for 3 s: every frame stays short (the
// drain stops at its budget), and every action runs once, in its poster's
// order, the backlog waiting for later frames. A frame is timed by the main
// thread's own processor time: on a busy machine the wall clock also counts
// the time the thread waits for a core.
TEST_F(MainThreadQueueTest, EightBusyPostersKeepEveryFrameShortAndEveryActionRunsInOrder) {
    constexpr int kPosters = 8;
    constexpr double kFrameLimit = 0.020;  // s
    MainThreadQueue& queue = engine().mainThreadQueue();
    std::atomic<bool> stop{false};
    std::vector<std::vector<int>> seen(kPosters);  // main thread only
    std::vector<int> posted(kPosters, 0);          // each poster's own slot, read after join
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            int i = 0;
            for (; !stop.load(std::memory_order_relaxed); ++i) queue.Post([&seen, p, i] { seen[p].push_back(i); });
            posted[p] = i;
        });
    }
    double longest = 0;
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        const double start = ThreadSeconds();
        Step();
        longest = std::max(longest, ThreadSeconds() - start);
        ++frames;
    }
    stop = true;
    for (std::thread& t : posters) t.join();
    EXPECT_LT(longest, kFrameLimit) << "the longest of " << frames << " frames";
    while (queue.size() > 0) Step();  // the backlog, a budget at a time
    for (int p = 0; p < kPosters; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<size_t>(posted[p])) << "poster " << p;
        for (size_t i = 0; i < seen[p].size(); ++i) ASSERT_EQ(seen[p][i], static_cast<int>(i)) << "poster " << p;
    }
}

// The backlog is logged once when it passes its threshold and once when the
// frames have brought it back under.
TEST_F(MainThreadQueueTest, ABacklogIsLoggedOnceGoingPastItsThresholdAndOnceBackUnder) {
    MainThreadQueue& queue = engine().mainThreadQueue();
    int ran = 0;
    for (size_t i = 0; i < MainThreadQueue::kBacklogWarning * 2; ++i) queue.Post([&ran] { ++ran; });
    Log::ClearCapture();
    int frames = 0;
    while (queue.size() > 0 && frames < 100000) {
        Step();
        ++frames;
    }
    EXPECT_GT(frames, 1) << "a budget at a time";
    EXPECT_EQ(ran, static_cast<int>(MainThreadQueue::kBacklogWarning * 2));
    EXPECT_EQ(Log::CountContaining("Main-thread queue: "), 2);
    EXPECT_EQ(Log::CountContaining("actions waiting (backlog past 100000)", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("backlog back under 100000"), 1);
    EXPECT_FALSE(queue.backlogged());
}
