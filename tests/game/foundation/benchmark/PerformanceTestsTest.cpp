// The benchmark's three tests on the engine's clocks: frame rate, object
// creation and the text workload.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "game/foundation/benchmark/PerformanceTests.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace Game::GlobalComponent;

namespace {

class BenchmarkTestsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        frameDelta = 0.01;  // one fixed step a frame
        HeadlessTest::SetUp();
    }
    template <class T>
    T& Make(float seconds) {
        auto* t = GameObject::Create("Test")->AddComponent<T>();
        t->DetectingTime = seconds;
        reports_.push_back(t->EndTestingEvent.Subscribe([this](float r, PerformanceTest*) { scores.push_back(r); }));
        return *t;
    }
    // Frames of `dt` until the test reports (at most `limit`).
    int RunUntilReported(PerformanceTest& t, double dt, int limit = 100000) {
        // A test that never reports ends the loop at the limit with scores still empty, so the
        // cases check scores.size() before they read a score.
        int frames = 0;
        while (!t.IsEnd && frames < limit) {
            engine().RunFrames(1, dt);
            ++frames;
        }
        return frames;
    }
    std::vector<float> scores;

private:
    std::vector<Subscription> reports_;
};

class FpsTestRun : public BenchmarkTestsTest {};
class CPUTestRun : public BenchmarkTestsTest {};

}  // namespace

TEST_F(FpsTestRun, ScoresASteadyFiftyEightAsAHundred) {
    FpsTest& t = Make<FpsTest>(5.f);
    t.Init();
    RunUntilReported(t, 1.0 / 58.0);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_NEAR(scores[0], 100.f, 0.5f);
}

TEST_F(FpsTestRun, SkipsFramesOfNoTime) {
    FpsTest& t = Make<FpsTest>(5.f);
    t.Init();
    int frames = 0;
    while (!t.IsEnd && frames < 10000) {
        // Frames 0, 3, 6 and so on take no time. One over a zero delta would be infinite and spoil
        // sumFps for good, so such frames must be left out of the rate.
        engine().RunFrames(1, frames % 3 == 0 ? 0.0 : 1.0 / 58.0);
        ++frames;
    }
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_TRUE(std::isfinite(t.sumFps));
    EXPECT_NEAR(scores[0], 100.f, 0.5f);
}

namespace {
class InstantiateTestRun : public BenchmarkTestsTest {
protected:
    void SetUp() override {
        BenchmarkTestsTest::SetUp();
        Templates::Register("BenchProp", [](GameObject&) {});
    }
    InstantiateTest& Creator(const char* templateName) {
        auto& t = Make<InstantiateTest>(0.5f);
        t.InstantiateObjects = {templateName};
        for (int i = 0; i < 3; ++i) {
            GameObject* p = GameObject::Create("Spawn" + std::to_string(i));
            p->transform().SetPosition({float(i) * 4.f, 0.f, 0.f});
            t.InstantiatePoints.emplace_back(&p->transform());
        }
        return t;
    }
};
}  // namespace

// The interval is 0.5 s / 100 objects = 0.005 s, and a 0.01 s step holds two of them, hence
// Counter 2 and counts of 2, 4 and 6 after the steps that follow the first.
TEST_F(InstantiateTestRun, CreatesPerStepWhatTheIntervalAsksAndKeepsTheNewest) {
    InstantiateTest& t = Creator("BenchProp");
    t.InstantiateObjectsCount = 100;
    t.MaxObjectOnScene = 50;
    Step(3);  // before Init nothing is made
    EXPECT_EQ(t.count, 0);
    t.Init();
    EXPECT_FLOAT_EQ(t.Counter, 2.f);  // a 0.005 s interval under the 0.01 s step
    Step(1);  // the first interval runs out
    EXPECT_EQ(t.count, 0);
    for (int step = 1; step <= 3; ++step) {
        Step(1);
        EXPECT_EQ(t.count, 2 * step);
    }
    RunUntilReported(t, 0.01);
    EXPECT_EQ(t.count, 100);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_FLOAT_EQ(scores[0], 100.f);
    // Objects are named by their running number. Of 0 to 99 the newest 50 stay, with the oldest of
    // them at the front.
    ASSERT_EQ(t.ObjectsInScene.size(), 50u);
    EXPECT_EQ(t.ObjectsInScene.front()->name, "50");
    EXPECT_EQ(t.ObjectsInScene.back()->name, "99");
    Step(1);
    EXPECT_EQ(GameObject::Find("49"), nullptr) << "the oldest are destroyed";
    EXPECT_EQ(t.count, 100) << "an ended test makes nothing more";
}

TEST_F(InstantiateTestRun, AFailedCreationCostsTenAndTheTestStillEnds) {
    InstantiateTest& t = Creator("NoSuchTemplate");
    t.InstantiateObjectsCount = 3;
    // 0.03 s for 3 objects asks for one per 0.01 s step. Each of the three creations fails and
    // costs 10, so the score is 100 - 30 = 70.
    t.DetectingTime = 0.03f;
    t.Init();
    RunUntilReported(t, 0.01, 50);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_FLOAT_EQ(scores[0], 70.f);
    EXPECT_TRUE(t.ObjectsInScene.empty());
}

namespace {
struct CpuCase {
    double msPerStep;
    float score;
};
class CPUTestScores : public BenchmarkTestsTest, public testing::WithParamInterface<CpuCase> {};
}  // namespace

TEST_P(CPUTestScores, TheMeanStepTimeSetsTheScore) {
    CPUTest& t = Make<CPUTest>(0.1f);
    double now = 0.0;
    // The fake clock moves on by this much at each read, so the two reads of a step lie exactly
    // msPerStep apart and minimum, maximum and mean agree. Both cases fit a score of 100 minus
    // twice the mean: 1 ms gives 98, 25 ms gives 50.
    const double perRead = GetParam().msPerStep;  // the step reads the clock twice
    t.clock = [&now, perRead] { return now += perRead; };
    t.Init();
    RunUntilReported(t, 0.01, 100);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_NEAR(scores[0], GetParam().score, 1e-3f);
    EXPECT_DOUBLE_EQ(t.minLeadTime, GetParam().msPerStep);
    EXPECT_DOUBLE_EQ(t.maxLeadTime, GetParam().msPerStep);
    // 0.1 s of 0.01 s steps is ten results; one fewer is allowed for.
    EXPECT_GE(t.results.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Clocks, CPUTestScores, testing::Values(CpuCase{1.0, 98.f}, CpuCase{25.0, 50.f}),
                         [](const testing::TestParamInfo<CpuCase>& i) {
                             return std::to_string(static_cast<int>(i.param.msPerStep)) + "ms";
                         });

TEST_F(CPUTestRun, LeavesStandardInputAlone) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The real standard input is kept so that it can be put back before the first assertion on the
    // outcome, as a failing ASSERT returns at once and would leave the pipe in place for later
    // tests.
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
    const std::string piped = ">header\nacgt\n";
    // The few bytes fit in the pipe's buffer, so the write needs no reader. Closing the write end
    // afterwards makes the later read return end of file, instead of blocking, should the bytes be
    // gone.
    ASSERT_EQ(::write(fds[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    ::close(fds[1]);

    CPUTest& t = Make<CPUTest>(0.05f);
    t.Init();
    RunUntilReported(t, 0.01, 100);
    char buffer[64] = {};
    const ssize_t left = ::read(STDIN_FILENO, buffer, sizeof buffer);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ::close(fds[0]);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(std::string(buffer, left > 0 ? size_t(left) : 0), piped);
}

TEST(CPUTestWorkload, StripsHeaderLinesAndLineBreaks) {
    // A header runs from its > to the line break and is dropped whole; the rest is joined: acgt +
    // ttga + cc.
    EXPECT_EQ(CPUTest::Workload(">one\nacgt\nttga\n>two\ncc"), "acgtttgacc");
    EXPECT_EQ(CPUTest::Workload(""), "");
    const std::vector<std::string> v = Variants::variantsCopy();
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v.front(), "agggtaaa|tttaccct");
    EXPECT_EQ(v[4], "agg[act]taaa|ttta[agt]cct");
    EXPECT_EQ(v.back(), "agggtaa[cgt]|[acg]ttaccct");
}
