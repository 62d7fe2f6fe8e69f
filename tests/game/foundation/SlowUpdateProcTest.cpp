/*
 * Checks a countdown that runs a callback on the first fixed step and then once per period,
 * measured in game time. SlowOwner advances it from FixedUpdate and records the number of the
 * fixed step and the DeltaTime of each run, so schedules can be compared as exact step numbers.
 * With one fixed step per frame, Step(n) means n fixed steps unless the time scale is zero.
 */
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "game/foundation/SlowUpdateProc.h"
#include "tests/support/Headless.h"

using Game::GlobalComponent::SlowUpdateProc;

namespace {

// Owns one countdown and advances it from its fixed step, as the game's owners do.
class SlowOwner final : public engine::Behaviour {
public:
    SlowOwner() = default;
    // The countdown's callback captures this, so a copied owner would still report its runs to the
    // original.
    SlowOwner(const SlowOwner&) = delete;

    SlowUpdateProc proc{[this] { OnSlow(); }, 2.f};
    std::function<void(SlowOwner&)> onSlow;
    std::vector<int64_t> runSteps;  // fixed-step numbers of the runs
    std::vector<float> deltas;      // DeltaTime read inside each run

protected:
    void FixedUpdate() override { proc.ProceedOnFixedUpdate(); }

private:
    void OnSlow() {
        runSteps.push_back(engine::Engine::Current().time().fixedStepCount);
        deltas.push_back(proc.DeltaTime());
        // Runs after the recording, so a callback that throws still leaves its run in the lists.
        if (onSlow) onSlow(*this);
    }
};

class SlowUpdateProcTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // The engine takes its step length when it starts, so both values have to be set before
        // the base SetUp. Later changes need RestartEngine.
        options.fixedDeltaTime = 0.02;
        frameDelta = 0.02;  // one fixed step per frame
        HeadlessTest::SetUp();
    }
    SlowOwner& MakeOwner(float period) {
        SlowOwner* owner = engine::GameObject::Create("Owner")->AddComponent<SlowOwner>();
        owner->proc.SetUpdateTime(period);
        return *owner;
    }
};

}  // namespace

struct RunCase {
    const char* name;
    double fixedStep;
    float period;
    int steps;
    std::vector<int64_t> expected;
};

TEST_F(SlowUpdateProcTest, RunsOnTheFirstStepThenOncePerPeriod) {
    // Expected values are step numbers starting at 1. A 2 s period at 0.02 s is 100 steps, hence
    // 1, 101, 201. For 2.5 steps the due points are 1, 3.5, 6, 8.5 and 11, each rounded up to a
    // whole step.
    const std::vector<RunCase> cases = {
        {"2 s at 0.02 s", 0.02, 2.f, 250, {1, 101, 201}},
        {"1 s at 0.01 s", 0.01, 1.f, 250, {1, 101, 201}},
        {"10 s at 0.01 s", 0.01, 10.f, 2500, {1, 1001, 2001}},
        // 0.05 s is 2.5 steps: the overshoot is carried, so runs alternate 3 and 2 steps apart
        {"0.05 s at 0.02 s", 0.02, 0.05f, 12, {1, 4, 6, 9, 11}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        options.fixedDeltaTime = c.fixedStep;
        frameDelta = c.fixedStep;
        RestartEngine();
        SlowOwner& owner = MakeOwner(c.period);
        Step(c.steps);
        EXPECT_EQ(owner.runSteps, c.expected);
    }
}

TEST_F(SlowUpdateProcTest, KeepsTheAverageRateOverManyPeriods) {
    SlowOwner& owner = MakeOwner(0.05f);
    Step(1000);  // 20 s
    // 20 s at 0.05 s makes 400 runs. Without carrying the overshoot each period would take 3 steps
    // and give about 333.
    EXPECT_NEAR(static_cast<double>(owner.runSteps.size()), 400.0, 1.0);
}

TEST_F(SlowUpdateProcTest, PeriodSetInsideTheCallbackDecidesTheNextRun) {
    SlowOwner& owner = MakeOwner(2.f);
    owner.onSlow = [](SlowOwner& o) { o.proc.SetUpdateTime(0.5f); };
    Step(60);
    // 0.5 s is 25 steps
    EXPECT_EQ(owner.runSteps, (std::vector<int64_t>{1, 26, 51}));
}

// The period changes at step 10, but the countdown under way keeps its 100 steps and ends at 101.
// The new 25 steps apply from there, giving 126; the next run, at 151, lies beyond the 150 steps
// made.
TEST_F(SlowUpdateProcTest, PeriodSetOutsideTheCallbackWaitsForTheNextRun) {
    SlowOwner& owner = MakeOwner(2.f);
    Step(10);
    owner.proc.SetUpdateTime(0.5f);
    Step(140);
    EXPECT_EQ(owner.runSteps, (std::vector<int64_t>{1, 101, 126}));
}

struct DeltaCase {
    double fixedStep;
    float expected;  // DeltaTime read in the second run of a 1 s period
};

TEST_F(SlowUpdateProcTest, DeltaTimeInsideTheCallbackIsTheTimeSinceThePreviousRun) {
    // 1 s at 0.03 s steps needs 34 steps: the run comes 1.02 s after the previous one
    for (const DeltaCase& c : {DeltaCase{0.02, 1.f}, DeltaCase{0.03, 1.02f}}) {
        SCOPED_TRACE(c.fixedStep);
        options.fixedDeltaTime = c.fixedStep;
        frameDelta = c.fixedStep;
        RestartEngine();
        SlowOwner& owner = MakeOwner(1.f);
        Step(60);
        ASSERT_GE(owner.deltas.size(), 2u);
        // There is no earlier run to measure from, so the first run reports the period itself.
        EXPECT_FLOAT_EQ(owner.deltas[0], 1.f);
        EXPECT_NEAR(owner.deltas[1], c.expected, 1e-4);
    }
}

// The 100 paused frames make no fixed steps, so the count goes from 10 straight on to 11 and the
// second run still comes 50 steps after the first.
TEST_F(SlowUpdateProcTest, StandsStillWhileTheGameIsPaused) {
    SlowOwner& owner = MakeOwner(1.f);
    Step(10);
    engine::Time::SetTimeScale(0.f);
    Step(100);
    engine::Time::SetTimeScale(1.f);
    Step(60);
    EXPECT_EQ(owner.runSteps, (std::vector<int64_t>{1, 51}));
}

// The next run is scheduled despite the throw, and the error is logged once for each of the two
// runs.
TEST_F(SlowUpdateProcTest, ARaisingCallbackKeepsItsScheduleAndIsReported) {
    SlowOwner& owner = MakeOwner(2.f);
    owner.onSlow = [](SlowOwner&) { throw std::runtime_error("slow work failed"); };
    Step(150);
    EXPECT_EQ(owner.runSteps, (std::vector<int64_t>{1, 101}));
    EXPECT_EQ(engine::Log::CountContaining("slow work failed", engine::LogLevel::Error), 2);
}
