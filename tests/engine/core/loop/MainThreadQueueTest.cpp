// The engine's hand-over queue: what is queued reaches the main thread in
// order, and a frame's drain always ends.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/loop/MainThreadQueue.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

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
    Step();
    EXPECT_EQ(queue.size(), 0u);
    ASSERT_FALSE(seen.empty());
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i));
}
