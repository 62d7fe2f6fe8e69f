/*
 * Checks the queue that carries work from any thread to the main thread. Run stores an action, and
 * a MainThreadExecuter takes up to five of them per frame in the order they were queued. The queue
 * belongs to the process and not to an executer, so actions can wait for one to appear and survive
 * a scene change. Actions here capture test locals by reference, so each test has to empty the
 * queue before it returns.
 */
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "game/foundation/MainThreadExecuter.h"
#include "game/services/ads/HelpfullAdsManager.h"
#include "tests/support/Headless.h"

using Game::GlobalComponent::MainThreadExecuter;

namespace {

class MainThreadTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // the queue is process-wide: every test leaves it empty
        ASSERT_EQ(MainThreadExecuter::PendingCount(), 0u);
    }
    void TearDown() override {
        // An action left behind would run in a later test and write to locals that no longer
        // exist.
        EXPECT_EQ(MainThreadExecuter::PendingCount(), 0u);
        HeadlessTest::TearDown();
    }
    MainThreadExecuter& MakeExecuter(const char* name = "MainThreadExecuter") {
        return *engine::GameObject::Create(name)->AddComponent<MainThreadExecuter>();
    }
    // Steps until the queue is empty (at most `frames`).
    void Drain(int frames = 100) {
        for (int i = 0; i < frames && MainThreadExecuter::PendingCount() > 0; ++i) Step();
    }
};

}  // namespace

// perFrame holds running totals: 12 actions go as 5, 5 and 2, and a fourth frame with nothing
// queued adds none.
TEST_F(MainThreadTest, RunsAtMostRunsPerFrameInQueueOrder) {
    MakeExecuter();
    Step();
    std::vector<int> ran;
    for (int i = 0; i < 12; ++i) MainThreadExecuter::Run([&ran, i] { ran.push_back(i); });
    std::vector<size_t> perFrame;
    for (int f = 0; f < 4; ++f) {
        Step();
        perFrame.push_back(ran.size());
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{5, 10, 12, 12}));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// The throwing action is taken off the queue and not tried again. Seven actions go as 0 and 1 in
// the first frame, then the remaining five, 2 to 6, fill the next.
TEST_F(MainThreadTest, ARaisingActionEndsThatFramesDrain) {
    MakeExecuter();
    Step();
    std::vector<int> ran;
    for (int i = 0; i < 7; ++i) {
        MainThreadExecuter::Run([&ran, i] {
            ran.push_back(i);
            if (i == 1) throw std::runtime_error("reward failed");
        });
    }
    Step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_EQ(engine::Log::CountContaining("reward failed", engine::LogLevel::Error), 1);
    Step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Order is promised per posting thread, not between threads, so each thread's numbers are
// collected and checked apart. The 4000 actions need at least 800 frames at five per frame.
TEST_F(MainThreadTest, ActionsFromManyThreadsAreAllRunOnTheMainThreadInTheirOrder) {
    MakeExecuter();
    Step();
    constexpr int kThreads = 4;
    constexpr int kRuns = 1000;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Needs no lock, because the actions that fill it run on the main thread; offMain counts any
    // that do not.
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    int offMain = 0;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRuns; ++i) {
                MainThreadExecuter::Run([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
            }
            ++finished;
        });
    }
    // the main thread drains while the others are still posting
    for (int frame = 0; frame < 10000; ++frame) {
        // The finished count is read first. Once it has reached kThreads nobody can post any more,
        // so an empty queue then really is the end.
        if (finished == kThreads && MainThreadExecuter::PendingCount() == 0) break;
        Step();
    }
    for (auto& th : threads) th.join();
    Drain(1000);
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kRuns)) << "thread " << t;
        for (int i = 0; i < kRuns; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

// With no executer, steps leave the action waiting instead of dropping it.
TEST_F(MainThreadTest, ARunBeforeAnyExecuterIsKeptUntilOneExists) {
    int ran = 0;
    // from another thread, as an ad network would: nothing raises there
    std::thread network([&] { MainThreadExecuter::Run([&ran] { ++ran; }); });
    // Joining first guarantees that the action is already queued when the steps begin.
    network.join();
    EXPECT_EQ(MainThreadExecuter::Instance(), nullptr);
    Step(3);
    EXPECT_EQ(ran, 0);
    MakeExecuter();
    Step();
    EXPECT_EQ(ran, 1);
}

// The first executer moves to the persistent scene and outlives the load, so the one built by the
// second scene finds it and removes itself. Of the eight actions, five run before the switch and
// three after it.
TEST_F(MainThreadTest, ALaterExecuterDestroysItselfAndQueuedActionsStillRun) {
    engine::Engine& e = engine();
    e.AddToBuild("Start", [this](engine::Scene&) { MakeExecuter("Executer A"); });
    e.AddToBuild("Game", [this](engine::Scene&) {
        MakeExecuter("Executer B");
        engine::GameObject::Create("Level");
    });
    e.LoadSceneNow(0);
    MainThreadExecuter* first = MainThreadExecuter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().scene()->isPersistent());

    std::vector<int> ran;
    for (int i = 0; i < 8; ++i) MainThreadExecuter::Run([&ran, i] { ran.push_back(i); });
    Step();
    EXPECT_EQ(ran.size(), 5u);
    engine::SceneManager::LoadScene("Game");
    Step();  // the switch happens at the end of this frame
    Step();
    EXPECT_EQ(MainThreadExecuter::Instance(), first);
    std::vector<MainThreadExecuter*> all = engine::FindObjectsOfType<MainThreadExecuter>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(engine::GameObject::Find("Executer B"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Level"), nullptr);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Callback is called on another thread but answers stays empty until the next step, when the queue
// hands the result over on the main thread.
TEST_F(MainThreadTest, AHelpfulAdCompletionIsHandledOnTheMainThread) {
    MakeExecuter();
    auto* ads = engine::GameObject::Create("HelpfullAdsManager")->AddComponent<HelpfullAdsManager>();
    Step();
    ASSERT_EQ(HelpfullAdsManager::Instance(), ads);
    std::vector<bool> answers;
    std::thread::id answeredOn;
    ads->OfferAssistance(HelpfullAdsType::Stamina, [&](bool watched) {
        answers.push_back(watched);
        answeredOn = std::this_thread::get_id();
    });
    std::thread network([ads] { ads->Callback(true); });
    network.join();
    EXPECT_TRUE(answers.empty());
    Step();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    // a completion that arrives after the manager is gone does nothing
    ads->Callback(false);
    // The completion is already queued when the manager is destroyed, so its action runs in the
    // next step without a manager and must add no answer.
    engine::Object::DestroyImmediate(&ads->gameObject());
    Step();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(HelpfullAdsManager::Instance(), nullptr);
}
