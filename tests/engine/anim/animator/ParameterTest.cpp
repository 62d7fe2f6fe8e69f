// Parameters: damped writes follow SmoothDamp with one velocity per
// parameter; writes before the animator is initialized are ignored with a
// warning; missing parameters read their default and log once.
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

// Turn starts at 0.25 while Forward names no default and starts at 0, so the damping test can seed
// its local copies with two different starting values.
const char* kSteer = R"({
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float", "default": 0.25},
                 {"name": "Jump", "type": "trigger"}],
  "layers": [{"states": [{"name": "Grounded", "clip": "Test.Loop1"}]}]})";

using ParameterTest = AnimTest;

}  // namespace

TEST_F(ParameterTest, DampedWritesFollowSmoothDampWithTheirOwnVelocity) {
    Animator* a = Make(kSteer);
    const int forward = StringToHash("Forward"), turn = StringToHash("Turn");
    const float dt = 0.01f;
    // The reference values carry one velocity each, fv and tv, which SmoothDamp updates through a
    // reference on every call. Forward rises toward 1 while Turn falls toward -0.5, so a velocity
    // shared inside the animator would mix the two and drift from these numbers within a few
    // steps.
    float f = 0.f, fv = 0.f, t = 0.25f, tv = 0.f;
    for (int step = 1; step <= 30; ++step) {
        a->SetFloat(forward, 1.f, 0.1f, dt);
        a->SetFloat(turn, -0.5f, 0.1f, dt);
        f = Mathf::SmoothDamp(f, 1.f, fv, 0.1f, Mathf::Infinity, dt);
        t = Mathf::SmoothDamp(t, -0.5f, tv, 0.1f, Mathf::Infinity, dt);
        if (step == 1 || step == 5 || step == 30) {
            SCOPED_TRACE(step);
            EXPECT_FLOAT_EQ(a->GetFloat(forward), f);
            EXPECT_FLOAT_EQ(a->GetFloat("Turn"), t);
        }
    }
    EXPECT_GT(a->GetFloat(forward), 0.5f);
    EXPECT_LT(a->GetFloat(turn), 0.f);
}

TEST_F(ParameterTest, WriteBeforeInitializedIsIgnoredWithAWarning) {
    GameObject* go = GameObject::Create("Sleeper");
    go->SetActive(false);
    Animator* a = go->AddComponent<Animator>();
    a->SetController(Controller(kSteer));
    EXPECT_FALSE(a->isInitialized());  // never bound while active
    a->SetFloat("Forward", 3.f);
    a->SetTrigger("Jump");
    // Two writes were ignored, a float and a trigger, yet one warning is expected: the message is
    // logged once per animator, not once per write.
    EXPECT_EQ(Log::CountContaining("not initialized", LogLevel::Warning), 1);
    go->SetActive(true);
    EXPECT_TRUE(a->isInitialized());
    // The early write of 3 is dropped, not queued: activation binds the controller and Forward
    // reads 0. The same write sticks once the animator is initialized.
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.f);
    EXPECT_FALSE(a->GetBool("Jump"));
    a->SetFloat("Forward", 3.f);
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 3.f);
}

TEST_F(ParameterTest, MissingOrMistypedParameterReadsDefaultAndLogsOnce) {
    Animator* a = Make(kSteer);
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("Nope", 1.f);
        EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0.f);
        a->SetBool("Forward", true);  // a float, not a bool
    }
    // Three rounds of one write and one read make six uses of the missing name, and all of them
    // share a single warning.
    EXPECT_EQ(Log::CountContaining("'Nope'", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("'Forward'", LogLevel::Warning), 1);
    // The mistyped bool writes must leave the float untouched, so it still reads 0 and not 1.
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.f);
}
