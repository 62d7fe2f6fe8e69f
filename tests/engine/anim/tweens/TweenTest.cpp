/*
 * Steps tweens frame by frame and checks the values they write, when their completions run and
 * what killing them does. A test starts tweens on transforms or plain setters, chains options such
 * as delay, ease or loops onto the returned handle, then calls Step to advance the engine.
 * Completions add to counters or traces, so a call that is missing, doubled or out of order shows
 * up in the result. Frames last 0.125 s unless a test changes the length, which makes the expected
 * numbers easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/anim/tweens/Tween.h"
#include "engine/math/Mathf.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class TweenTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        frameDelta = 0.125;  // exact in binary: progress lands on round numbers
        HeadlessTest::SetUp();
    }
    GameObject* Make(const char* name = "target") { return GameObject::Create(name); }
};

// Makes one tween from its Update, once.
class MakesTweenInUpdate : public Behaviour {
public:
    std::function<void()> make;

protected:
    void Update() override {
        // The member is emptied before the call, so the function runs once however many frames
        // follow. The moved-out function lives until the call returns, even if the callback sets a
        // new one.
        if (make) std::exchange(make, nullptr)();
    }
};

// What happens to a 0.3 s move after a 0.1 s delay at 0.2 s.
enum class At02 { Nothing, Kill, KillCompleting, DestroyTarget };
struct MoveCase {
    const char* name;
    At02 act;
    int callbacks;
    float endX;  // x after 1 s
};

class DelayedMove : public TweenTest, public testing::WithParamInterface<MoveCase> {};

// The move waits 0.1 s and then covers 3 units in 0.3 s. At 0.2 s it is a third of the way, so a
// plain kill leaves x at 1, while a completing kill jumps to 3 and runs the callback.
TEST_P(DelayedMove, ReachesItsGoalAtDelayPlusDurationOrEndsAsTold) {
    frameDelta = 1.0 / 60.0;
    GameObject* go = Make();
    int called = 0;
    Tween::Move(go->transform(), {3, 0, 0}, 0.3f).Delay(0.1f).OnComplete([&] { ++called; });
    // Lasts 5 s, well beyond the 1 s loop, so it can only end early through a kill or the loss of
    // its owner.
    Tween survivor = Tween::Value(0, 1, 5, [](float) {}, go);
    bool reachedInTime = false;
    while (Time::unscaledTime() < 1.f) {
        // The window is half a frame to either side of 0.2 s, so the action happens in one frame
        // only, without comparing floats for equality.
        if (std::abs(Time::unscaledTime() - 0.2f) < 0.5f / 60.f) {
            if (GetParam().act == At02::Kill) Tween::Kill(go->transform());
            if (GetParam().act == At02::KillCompleting) Tween::Kill(*go, true);
            if (GetParam().act == At02::DestroyTarget) Object::Destroy(go);
        }
        Step();
        if (GetParam().act == At02::Nothing && Time::unscaledTime() < 0.1f) {
            EXPECT_EQ(go->transform().position().x, 0.f);
        }
        if (called && !reachedInTime && GetParam().act == At02::Nothing) {
            reachedInTime = true;
            // The completion can come up to one frame away from the ideal 0.4 s, and the extra
            // hundredth absorbs rounding.
            EXPECT_NEAR(Time::unscaledTime(), 0.4f, 1.01f / 60.f);
            EXPECT_EQ(go->transform().position(), Vec3(3, 0, 0));
        }
        // The target is gone by now, so the loop ends a few frames later and nothing below reads
        // through the pointer in this case.
        if (GetParam().act == At02::DestroyTarget && Time::unscaledTime() > 0.25f) break;
    }
    EXPECT_EQ(called, GetParam().callbacks);
    EXPECT_EQ(reachedInTime, GetParam().act == At02::Nothing);
    if (GetParam().act == At02::DestroyTarget) {
        EXPECT_FALSE(survivor.IsActive());  // the owner's value tween went with it
        EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Warning), 0);
    } else {
        EXPECT_NEAR(go->transform().position().x, GetParam().endX, 1e-5f);
        // Kill(go) reaches the value tween its object owns; Kill(transform) does not.
        EXPECT_EQ(survivor.IsActive(), GetParam().act != At02::KillCompleting);
    }
    // The move itself has ended in all the cases, so the one tween that may remain is the 5 s
    // value tween.
    EXPECT_EQ(Tween::ActiveCount(), GetParam().act == At02::Nothing || GetParam().act == At02::Kill ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tweens, DelayedMove,
                         testing::Values(MoveCase{"runs", At02::Nothing, 1, 3.f},
                                         MoveCase{"killed", At02::Kill, 0, 1.f},
                                         MoveCase{"killedCompleting", At02::KillCompleting, 1, 3.f},
                                         MoveCase{"targetDestroyed", At02::DestroyTarget, 0, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tween pass comes after Update within a frame, so a zero-length tween made in Update finishes
// in that same frame. One made by a completion is created during the pass and has to wait for the
// next, or a chain of such tweens could run on without end inside one frame.
TEST_F(TweenTest, ZeroDurationMadeInUpdateCompletesThatFrameAndInACompletionTheNext) {
    GameObject* go = Make();
    auto* maker = go->AddComponent<MakesTweenInUpdate>();
    float value = -1.f;
    int first = 0, second = 0;
    maker->make = [&] {
        Tween::Value(0, 5, 0, [&](float v) { value = v; }).OnComplete([&] {
            ++first;
            Tween::Value(5, 7, 0, [&](float v) { value = v; }).OnComplete([&] { ++second; });
        });
    };
    Step();
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // started inside the pass: steps in the next one
    Step();
    EXPECT_EQ(value, 7.f);
    EXPECT_EQ(second, 1);
    // Three more frames show that neither completion runs again.
    Step(3);
    EXPECT_EQ(first + second, 2);
}

struct RotateCase {
    float fromYaw, toYaw;
    Ease ease;
    float halfYaw, endYaw;  // read back in [0, 360)
};

class RotateTo : public TweenTest, public testing::WithParamInterface<RotateCase> {};

TEST_P(RotateTo, TurnsTheShortestWayWithItsEase) {
    const RotateCase c = GetParam();
    GameObject* go = Make();
    go->transform().SetEulerAngles({0, c.fromYaw, 0});
    Tween::Rotate(go->transform(), {0, c.toYaw, 0}, 1.f).Ease(c.ease);
    Step(4);  // 0.5 s
    EXPECT_NEAR(go->transform().eulerAngles().y, c.halfYaw, 0.02f);
    Step(4);
    EXPECT_NEAR(go->transform().eulerAngles().y, c.endYaw, 0.02f);
}

// Half way, OutSine gives 150 times sin(45°), about 106.066. From 170 to -170 the short way is 20
// degrees through 180, and -170 reads back as 190. From 10 to 350 it is -20 degrees, of which
// InQuad has covered a quarter at half time, so yaw is 10 - 5 = 5.
INSTANTIATE_TEST_SUITE_P(Tweens, RotateTo,
                         testing::Values(RotateCase{0, 150, Ease::OutSine, 106.066f, 150},
                                         RotateCase{170, -170, Ease::Linear, 180, 190},
                                         RotateCase{-170, 170, Ease::Linear, 180, 170},
                                         RotateCase{10, 350, Ease::InQuad, 5, 350}));

TEST_F(TweenTest, AtTimeScaleZeroScaledTweensStandStillAndUnscaledOnesRun) {
    GameObject* a = Make("scaled");
    GameObject* b = Make("unscaled");
    // The completions add 1 and 10, so the sum also tells which of them ran.
    int done = 0;
    Tween::Move(a->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { ++done; });
    Tween::Move(b->transform(), {1, 0, 0}, 0.5f).Unscaled().OnComplete([&] { done += 10; });
    Time::SetTimeScale(0.f);
    Step(8);
    EXPECT_EQ(a->transform().position(), Vec3::zero());
    EXPECT_EQ(b->transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(done, 10);
    Time::SetTimeScale(2.f);
    // Two frames of 0.125 s at scale 2 make 0.5 s of scaled time, exactly the length of the move
    // that had stood still.
    Step(2);
    EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(done, 11);
}

// After two frames, 0.25 s, "first" completes and changes the set of tweens during the pass.
// "later" is recorded inside that completion, the move goes without a callback, and "after", due
// in the same frame, must still be reached. The tween started there isn't stepped until the next
// frame, so "started" comes last.
TEST_F(TweenTest, ACompletionThatKillsAndStartsTweensSkipsNoneAndRunsNoneTwice) {
    std::vector<std::string> trace;
    GameObject* go = Make();
    // Declared before the lambda that captures it by reference, and assigned before the first Step
    // runs that lambda.
    Tween later;
    Tween first = Tween::Value(0, 1, 0.25f, [](float) {}).Id("first").OnComplete([&] {
        trace.push_back("first");
        Tween::Kill("first", true);  // itself, again: no second call
        later.Kill(true);            // completes at once, once
        Tween::Kill(*go);            // the move on `go` ends silently
        Tween::Value(0, 1, 0.125f, [](float) {}).OnComplete([&] { trace.push_back("started"); });
    });
    later = Tween::Value(0, 1, 5, [](float) {}).OnComplete([&] { trace.push_back("later"); });
    Tween::Move(go->transform(), {1, 0, 0}, 5).OnComplete([&] { trace.push_back("move"); });
    Tween::Value(0, 1, 0.25f, [](float) {}).OnComplete([&] { trace.push_back("after"); });
    Step(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "later", "after"}));
    Step(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "later", "after", "started"}));
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_FALSE(first.IsActive());
    first.Delay(3).Kill(true);  // a stale handle does nothing
    EXPECT_EQ(trace.size(), 4u);
}

// After 0.25 of 0.5 s the lift is at half its height, 1 of 2. Kill returns how many tweens it
// ended: one by id, then one by transform, which completes and so puts the scale on its goal of 2.
TEST_F(TweenTest, InactiveTargetsKeepTweeningAndKillsFindTheirTweens) {
    GameObject* go = Make();
    go->SetActive(false);
    Tween::LocalMove(go->transform(), {0, 2, 0}, 0.5f).Id("lift");
    Tween::Scale(go->transform(), {2, 2, 2}, 0.5f);
    Step(2);
    EXPECT_NEAR(go->transform().localPosition().y, 1.f, 1e-5f);
    EXPECT_TRUE(Tween::IsTweening(*go));
    EXPECT_EQ(Tween::Kill("lift"), 1);
    EXPECT_EQ(Tween::Kill(go->transform(), true), 1);
    EXPECT_EQ(go->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(Tween::IsTweening(*go));
    EXPECT_EQ(Tween::KillAll(), 0);
}

TEST_F(TweenTest, LoopsYoyoAndCurveEases) {
    // Each frame is half a run, so the values go 0.5, 1 on the way up and 0.5, 0 on the way down.
    // Up and down count as one loop each, and the fifth frame adds no value.
    std::vector<float> values;
    int done = 0;
    Tween::Value(0, 1, 0.25f, [&](float v) { values.push_back(v); }).Loops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
    Step(5);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.f, 0.5f, 0.f}));  // a run up, a run down, then rests
    EXPECT_EQ(done, 1);

    float v = 0;
    Tween forever = Tween::Value(0, 1, 0.25f, [&](float x) { v = x; }).Loops(-1).Ease(AnimationCurve::Linear(0, 0, 1, 2));
    // Nine frames are 1.125 s, which is four whole runs of 0.25 s and half of a fifth. A loop
    // count of -1 never completes.
    Step(9);
    EXPECT_FLOAT_EQ(v, 1.f);  // half way through a run of a curve reaching 2
    EXPECT_TRUE(forever.IsActive());
}

// The last argument of LookAt keeps the turn level: the goal lies 5 units higher, yet pitch stays
// 0 and only yaw goes to 45. The shake has no strength on z, so z never moves, and after four
// frames it must rest exactly where it began, without drift.
TEST_F(TweenTest, LookAtShakeAndEasesEndOnTheirGoals) {
    GameObject* go = Make();
    go->transform().SetPosition({0, 0, 0});
    Tween::LookAt(go->transform(), {1, 5, 1}, 0.25f, true);
    GameObject* shaken = Make("shaken");
    shaken->transform().SetLocalPosition({1, 1, 1});
    Tween::ShakePosition(shaken->transform(), 0.5f, {0.5f, 0.5f, 0.f}, 20);
    Step();
    const Vec3 mid = shaken->transform().localPosition();
    EXPECT_NE(mid, Vec3(1, 1, 1));
    EXPECT_LE(std::abs(mid.x - 1.f), 0.5f);
    EXPECT_EQ(mid.z, 1.f);
    Step(3);
    EXPECT_NEAR(go->transform().eulerAngles().y, 45.f, 0.01f);
    EXPECT_NEAR(go->transform().eulerAngles().x, 0.f, 0.01f);
    EXPECT_EQ(shaken->transform().localPosition(), Vec3(1, 1, 1));

    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::OutBack, Ease::OutBounce}) {
        EXPECT_NEAR(EaseValue(e, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(EaseValue(e, 1.f), 1.f, 1e-6f);
    }
    // OutBack overshoots its goal before settling on it, so setters have to accept values beyond
    // the end.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.f);
}

// A setter that throws ends its tween without the completion, so the 1 is never added, and its
// single log line over two frames shows that it wasn't called again. A completion that throws is
// logged too, and the next tween still adds its 10.
TEST_F(TweenTest, ThrowingSettersEndTheirTweenAndThrowingCompletionsAreLogged) {
    int after = 0;
    Tween bad = Tween::Value(0, 1, 1, [](float) { throw std::runtime_error("bad setter"); }).OnComplete([&] { ++after; });
    Tween::Value(0, 1, 0, [](float) {}).OnComplete([] { throw std::runtime_error("bad completion"); });
    Tween::Value(0, 1, 0, [](float) {}).OnComplete([&] { after += 10; });
    Step(2);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(after, 10);
    EXPECT_EQ(Log::CountContaining("bad setter", LogLevel::Error), 1);
    EXPECT_EQ(Log::CountContaining("bad completion", LogLevel::Error), 1);
}

}  // namespace
