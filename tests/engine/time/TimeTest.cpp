// The game clocks: scaled and unscaled time, fixed steps, time-scale
// requests and pauses, and clocks that stay finite whatever they are fed.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/objects/Receivers.h"
#include "engine/time/Time.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Counts its callbacks and keeps the last delta seen in each. The deltas start at -1, which no
// valid step yields, so a callback that did not run stands out.
class Clocks : public Behaviour {
public:
    int fixedSteps = 0;
    float lastFixedDelta = -1.f;
    float lastDelta = -1.f;
    int updates = 0;

protected:
    void FixedUpdate() override {
        ++fixedSteps;
        // Inside a fixed step deltaTime gives the fixed step length, not the frame's.
        lastFixedDelta = Time::deltaTime();
    }
    void Update() override {
        ++updates;
        lastDelta = Time::deltaTime();
    }
};

// Waits in a routine or a delayed call, on either clock.
class Sleeper : public Behaviour {
public:
    // Stays -1 until a routine gets past its wait.
    int64_t wokeFrame = -1;
    int rang = 0;
    Routine Sleep(double seconds) {
        co_await Seconds(seconds);
        wokeFrame = Time::frameCount();
    }
    Routine SleepReal(double seconds) {
        co_await RealSeconds(seconds);
        wokeFrame = Time::frameCount();
    }
    void Ring() { ++rang; }
    static void DeclareReceivers(ReceiverTable& t) {
        // The base receivers are declared first; adding "Ring" then lets Invoke find the method by
        // name.
        Behaviour::DeclareReceivers(t);
        t.Add("Ring", &Sleeper::Ring);
    }
};

class TimeTest : public test::HeadlessTest {};

}  // namespace

TEST_F(TimeTest, TimeScaleZeroStopsFixedStepsAndScaledWaitsButNotRealOnes) {
    Clocks* c = GameObject::Create("c")->AddComponent<Clocks>();
    Sleeper* w = GameObject::Create("w")->AddComponent<Sleeper>();
    Sleeper* real = GameObject::Create("r")->AddComponent<Sleeper>();
    Sleeper* scaled = GameObject::Create("i")->AddComponent<Sleeper>();
    Sleeper* unscaled = GameObject::Create("u")->AddComponent<Sleeper>();
    // Set before any wait starts, so none of them gains scaled time.
    Time::SetTimeScale(0.f);
    w->StartRoutine(w->Sleep(1.0));
    real->StartRoutine(real->SleepReal(0.5));
    scaled->Invoke("Ring", 0.2f);
    unscaled->Invoke("Ring", 0.2f, {.unscaled = true});
    // Longer than each wait (1.0, 0.5 and 0.2 seconds), so one that has not ended was held by the
    // scale and not by lack of time.
    StepSeconds(2.0);
    EXPECT_EQ(c->fixedSteps, 0);
    EXPECT_GT(c->updates, 0);
    // Update keeps running at scale zero, but with a delta of 0.
    EXPECT_EQ(c->lastDelta, 0.f);
    EXPECT_EQ(w->wokeFrame, -1);
    EXPECT_NE(real->wokeFrame, -1);
    EXPECT_EQ(scaled->rang, 0);
    EXPECT_EQ(unscaled->rang, 1);
}

TEST_F(TimeTest, FixedStepsFollowTheFixedDelta) {
    Clocks* c = GameObject::Create("c")->AddComponent<Clocks>();
    Time::SetFixedDeltaTime(0.02f);
    // 60 frames of 1/60 second make one second, or 50 steps of 0.02; the tolerance of 1 allows for
    // rounding at the last step.
    Step(60);
    EXPECT_NEAR(c->fixedSteps, 50, 1);
    EXPECT_FLOAT_EQ(c->lastFixedDelta, 0.02f);
    EXPECT_NEAR(c->lastDelta, 1.f / 60.f, 1e-6);
}

TEST_F(TimeTest, PauseTokensSitOnTopOfTheDirectScale) {
    auto pause = TimeScale::Pause();
    // Set while paused: the value is kept underneath and shows once both pauses are gone.
    Time::SetTimeScale(1.45f);
    EXPECT_EQ(Time::timeScale(), 0.f);
    {
        auto second = TimeScale::Pause();
        // Releasing the first pause changes nothing while the second is held; that one ends with
        // its scope.
        pause.Release();
        EXPECT_EQ(Time::timeScale(), 0.f);
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.45f);
    auto slow = TimeScale::Request(0.2f, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    auto modal = TimeScale::Pause();
    slow.Set(1.f);  // a melee ramp cannot un-pause the modal
    EXPECT_EQ(Time::timeScale(), 0.f);
}

// A slow-motion request computed from a broken ratio must not poison the clocks.
TEST_F(TimeTest, NonFiniteTimeScaleRequestsLeaveTheClocksFinite) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // Covers a bad value at creation; the request below starts valid and turns bad through
        // Set.
        TimeScaleRequest fresh = TimeScale::Request(bad, 5);
        Step(2);
        EXPECT_TRUE(std::isfinite(Time::time()));
        EXPECT_TRUE(std::isfinite(Time::timeScale()));
        TimeScaleRequest changed = TimeScale::Request(1.f, 6);
        changed.Set(bad);
        Step(2);
        EXPECT_TRUE(std::isfinite(Time::time()));
        EXPECT_TRUE(std::isfinite(Time::deltaTime()));
    }
    // Both requests of each round are gone by now. A NaN once added to a running clock would stay
    // there, so this shows that none got in.
    Step(1);
    EXPECT_TRUE(std::isfinite(Time::time()));
}

// A broken frame delta (a clock glitch) is no frame time at all, and never
// leaves a clock infinite.
TEST_F(TimeTest, NonFiniteFrameDeltaKeepsEveryClockFinite) {
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        SCOPED_TRACE(bad);
        // Calls Frame directly to pass in the broken delta.
        engine().Frame(bad);
        EXPECT_TRUE(std::isfinite(Time::realtimeSinceStartup()));
        EXPECT_TRUE(std::isfinite(Time::unscaledTime()));
        EXPECT_TRUE(std::isfinite(Time::time()));
    }
    double before = Time::realtimeSinceStartup();
    Step(1);
    // Ignoring bad deltas must not freeze the clock: a normal step still moves it on.
    EXPECT_GT(Time::realtimeSinceStartup(), before);
}
