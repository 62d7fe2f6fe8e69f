// Transitions: triggers are consumed once, exit times, triggers set during a
// transition, "Any" transitions, and exit times below 1 in every loop.
#include <cmath>

#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

const char* kLocomotion = R"({
  "parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                 {"name": "Go", "type": "bool"}],
  "layers": [{"name": "Base Layer", "defaultState": "Grounded",
    "states": [{"name": "Grounded", "clip": "Test.Loop1", "behaviours": ["Counting"]},
               {"name": "Jump", "clip": "Test.Once1", "behaviours": ["Counting"]},
               {"name": "Run", "clip": "Test.Loop1"},
               {"name": "Die", "clip": "Test.Once1", "behaviours": ["Counting"]}],
    "transitions": [
      {"from": "Any", "to": "Die", "conditions": [{"mode": "If", "parameter": "Die"}]},
      {"from": "Grounded", "to": "Jump", "conditions": [{"mode": "If", "parameter": "Jump"}]},
      {"from": "Jump", "to": "Grounded", "hasExitTime": true, "exitTime": 1.0, "duration": 0.25},
      {"from": "Grounded", "to": "Run", "conditions": [{"mode": "If", "parameter": "Go"}],
       "hasExitTime": true, "exitTime": 0.75}]}]})";

class TransitionTest : public AnimTest {
protected:
    void SetUp() override {
        frameDelta = 0.05;
        AnimTest::SetUp();
        a = Make(kLocomotion);
        Step(1);
    }
    Animator* a = nullptr;
};

}  // namespace

TEST_F(TransitionTest, TriggerSetTwiceEntersOnceAtTheNextEvaluationAndExitTimeReturns) {
    a->SetTrigger("Jump");
    a->SetTrigger("Jump");
    EXPECT_TRUE(Current(*a).IsName("Grounded"));  // nothing happens before the evaluation
    Step(1);
    EXPECT_TRUE(Current(*a).IsName("Jump"));
    EXPECT_FALSE(a->GetBool("Jump"));  // consumed by the transition that used it
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Jump"), 1);

    // Exit time 1.0: the transition back starts once Jump has played through.
    while (Current(*a).IsName("Jump") && !a->IsInTransition(0)) Step(1);
    EXPECT_GE(Current(*a).normalizedTime, 1.f);
    EXPECT_LT(Current(*a).normalizedTime, 1.f + 0.051f);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Grounded"));
    Step(6);  // 0.25 s of blend
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(Current(*a).IsName("Grounded"));
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Jump"), 1);
    EXPECT_EQ(CountingBehaviour::Of("Exit", "Jump"), 1);
}

TEST_F(TransitionTest, TriggerSetDuringATransitionFiresAfterIt) {
    a->SetTrigger("Jump");
    Step(1);
    while (!a->IsInTransition(0)) Step(1);  // Jump -> Grounded blending
    a->SetTrigger("Jump");
    Step(2);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetBool("Jump"));  // kept while the transition runs
    while (a->IsInTransition(0)) Step(1);
    Step(1);
    EXPECT_TRUE(Current(*a).IsName("Jump"));
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Jump"), 2);
    EXPECT_FALSE(a->GetBool("Jump"));
}

TEST_F(TransitionTest, AnyStateDieWinsFromEveryState) {
    for (const char* from : {"Grounded", "Jump", "Run"}) {
        SCOPED_TRACE(from);
        a->Play(from, 0, 0.f);
        a->Update(0.f);
        ASSERT_TRUE(Current(*a).IsName(from));
        a->SetTrigger("Die");
        a->SetBool("Go", true);  // a competing state transition loses to "Any"
        Step(1);
        EXPECT_TRUE(Current(*a).IsName("Die"));
        a->SetBool("Go", false);
    }
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Die"), 3);
    Step(10);  // "Any" does not re-enter the state it leads to
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Die"), 3);
}

// Exit time 0.75 on a looping state: a condition that turns true after this
// loop's 0.75 waits for the next loop's.
TEST_F(TransitionTest, ExitTimeBelowOneIsMetInEachLoop) {
    struct Case {
        float setAt;       // Grounded's normalised time when "Go" turns on
        float expectedAt;  // its normalised time when the transition starts
    };
    const Case cases[] = {{0.2f, 0.75f}, {0.9f, 1.75f}, {1.5f, 1.75f}, {2.8f, 3.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setAt);
        a->SetBool("Go", false);
        a->Play("Grounded", 0, 0.f);
        a->Update(0.f);
        float at = -1.f;
        for (int i = 0; i < 200 && at < 0.f; ++i) {
            if (Current(*a).normalizedTime >= c.setAt) a->SetBool("Go", true);
            float before = Current(*a).normalizedTime;
            Step(1);
            if (Current(*a).IsName("Run")) at = before + 0.05f;
        }
        EXPECT_NEAR(at, c.expectedAt, 0.051f);
    }
}
