// Animation events: once per crossing with loop wraps, once per play on a
// non-looping clip, one warning for an unknown receiver, none while
// disabled or stopped, and nothing after a receiver ends the animator.
#include "engine/anim/skeleton/Ik.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

const char* kBeats = R"({
  "layers": [{"states": [{"name": "Beat", "clip": "Test.Beat", "speed": 3},
                         {"name": "Climb", "clip": "Test.Climb"},
                         {"name": "Broken", "clip": "Test.Unheard"}]}]})";

class EventTest : public AnimTest {
protected:
    void SetUp() override {
        frameDelta = 1.0 / 3.0;
        AnimTest::SetUp();
        AnimationClips::Register("Test.Unheard", [] {
            AnimationClip c("Test.Unheard", 1.f, true);
            c.Event(0.5f, "NobodyListens");
            return c;
        });
        a = Make(kBeats);
        log = a->GetComponent<EventLog>();
    }
    Animator* a = nullptr;
    EventLog* log = nullptr;
};

}  // namespace

TEST_F(EventTest, LoopingClipAtSpeedThreeFiresOncePerLoop) {
    for (int frame = 1; frame <= 3; ++frame) {
        Step(1);
        EXPECT_NEAR(Current(*a).normalizedTime, float(frame), 1e-4f);
        EXPECT_EQ(log->Count("Beat"), frame);
    }
}

TEST_F(EventTest, NonLoopingClipFiresEachEventOncePerPlay) {
    frameDelta = 0.05;
    for (int play = 1; play <= 2; ++play) {
        a->Play("Climb", 0, 0.f);
        Step(40);  // 2 s: well past the end
        EXPECT_GT(Current(*a).normalizedTime, 1.f);  // grows past 1 on the last pose
        EXPECT_EQ(log->Count("ClimbStart"), play);
        EXPECT_EQ(log->Count("ClimbEnd"), play);
    }
    EXPECT_EQ(log->heard.size(), 4u);
}

TEST_F(EventTest, UnknownReceiverWarnsOnce) {
    a->Play("Broken", 0, 0.f);
    Step(6);
    EXPECT_EQ(Log::CountContaining("NobodyListens", LogLevel::Warning), 1);
}

TEST_F(EventTest, NothingFiresWhileDisabledOrAtSpeedZero) {
    struct Case {
        const char* name;
        void (*stop)(Animator&);
    };
    const Case cases[] = {{"disabled", [](Animator& x) { x.SetEnabled(false); }},
                          {"speed 0", [](Animator& x) { x.speed = 0.f; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.stop(*a);
        float before = Current(*a).normalizedTime;
        int beats = log->Count("Beat");
        Step(3);
        EXPECT_EQ(log->Count("Beat"), beats);
        EXPECT_FLOAT_EQ(Current(*a).normalizedTime, before);  // frozen
        a->SetEnabled(true);
        a->speed = 1.f;
    }
}

// A receiver that deactivates or destroys the animator's object ends the
// evaluation: no later event, state update or IK call in that evaluation.
namespace {

class Ender : public Behaviour {
public:
    int mode = 0;  // 0 deactivate, 1 destroy
    int ikCalls = 0;
    void End() {
        if (mode == 0) gameObject().SetActive(false);
        else Object::Destroy(&gameObject());
    }
    static void DeclareReceivers(ReceiverTable& t) { t.Add("End", &Ender::End); }

protected:
    void OnAnimatorIK(int) override { ++ikCalls; }
};

const char* kEnding = R"({
  "layers": [{"ikPass": true,
              "states": [{"name": "S", "clip": "Test.Ending", "behaviours": ["Counting"]}]}]})";

}  // namespace

TEST_F(EventTest, ReceiverThatEndsTheAnimatorStopsTheEvaluation) {
    AnimationClips::Register("Test.Ending", [] {
        AnimationClip c("Test.Ending", 1.f, true);
        c.Event(0.1f, "End").Event(0.2f, "Later");
        return c;
    });
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "deactivate" : "destroy");
        CountingBehaviour::Calls().clear();
        Animator* x = Make(kEnding, "Ending");
        Ender* ender = x->gameObject().AddComponent<Ender>();
        ender->mode = mode;
        EventLog* heard = x->GetComponent<EventLog>();
        x->Update(0.5f);
        EXPECT_EQ(heard->Count("Later"), 0);
        EXPECT_EQ(CountingBehaviour::Of("Update", "S"), 0);
        EXPECT_EQ(ender->ikCalls, 0);
        EXPECT_EQ(CountingBehaviour::Of("Enter", "S"), 1);  // what ran before the event
    }
}

TEST_F(EventTest, EventAtTheStartFiresWhenPlayBeginsAndAtEachWrap) {
    AnimationClips::Register("Test.Start", [] {
        AnimationClip c("Test.Start", 1.f, true);
        c.Event(0.f, "Beat");
        return c;
    });
    frameDelta = 0.25;
    Animator* x = Make(R"({"layers": [{"states": [{"name": "S", "clip": "Test.Start"}]}]})", "Starter");
    EventLog* heard = x->GetComponent<EventLog>();
    x->Update(0.f);
    EXPECT_EQ(heard->Count("Beat"), 0);  // no time passed: nothing crossed
    Step(1);
    EXPECT_EQ(heard->Count("Beat"), 1);
    Step(3);  // 0.25 .. 1.0: the wrap at 1.0
    EXPECT_EQ(heard->Count("Beat"), 2);
    Step(4);
    EXPECT_EQ(heard->Count("Beat"), 3);
}
