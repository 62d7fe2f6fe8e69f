// State behaviours, controller swaps, reactivation and ClipSampler.
#include "engine/anim/clips/ClipSampler.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/math/AnimationCurve.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

// Idle leaves on the trigger over a 0.1 s blend, and Walk returns by itself at exit time 2, which
// is two loops of its one-second clip. "Counting" hangs on Walk and also on its group, so one
// entry into Walk adds two to the same count.
const char* kTwo = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "layers": [{"defaultState": "Idle",
    "groups": [{"name": "Moving", "behaviours": ["Counting"]}],
    "states": [{"name": "Idle", "clip": "Test.Loop1", "behaviours": ["Counting"]},
               {"name": "Walk", "clip": "Test.Loop1", "behaviours": ["Counting"], "group": "Moving"}],
    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"mode": "If", "parameter": "Go"}],
                     "duration": 0.1},
                    {"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 2.0}]}]})";

// The default state is listed second, so starting in "Wave" proves that the name was followed and
// not the order. The named layer gives the full state name "Upper.Wave".
const char* kOther = R"({"layers": [{"name": "Upper", "defaultState": "Wave",
  "states": [{"name": "Rest", "clip": "Test.Loop1"}, {"name": "Wave", "clip": "Test.Once1"}]}]})";

using BehaviourTest = AnimTest;

}  // namespace

TEST_F(BehaviourTest, EnterOncePerEntryUpdateEachEvaluationExitAtTheEnd) {
    Animator* a = Make(kTwo);
    Step(5);
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Idle"), 1);
    EXPECT_EQ(CountingBehaviour::Of("Update", "Idle"), 5);
    a->SetTrigger("Go");
    // One step takes the trigger and begins the blend, so Walk has been entered while Idle is
    // still fading out.
    Step(1);
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Walk"), 2);  // the state's and its group's instance
    EXPECT_EQ(CountingBehaviour::Calls()["GroupEnter"], 1);
    EXPECT_EQ(CountingBehaviour::Of("Exit", "Idle"), 0);  // not before the transition ends
    // Ten more steps outlast the 0.1 s blend. Idle's exit arrives then, and the count for Walk
    // must not rise again when the blend completes.
    Step(10);
    EXPECT_EQ(CountingBehaviour::Of("Exit", "Idle"), 1);
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Walk"), 2);
    // Leaving Walk also leaves the group, as Idle lies outside it, so the group's exit is counted
    // once.
    StepSeconds(2.5);  // back to Idle at exit time 2
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Idle"), 2);
    EXPECT_EQ(CountingBehaviour::Calls()["GroupExit"], 1);
}

TEST_F(BehaviourTest, ControllerSwapThenUpdateZeroShowsTheNewDefaultState) {
    Animator* a = Make(kTwo);
    Step(3);
    a->SetController(Controller(kOther));
    // A zero update evaluates the new controller without moving time, which is why the normalized
    // time can be compared with exactly 0.
    a->Update(0.f);
    AnimatorStateInfo info = Current(*a);
    EXPECT_TRUE(info.IsName("Wave"));
    EXPECT_TRUE(info.IsName("Upper.Wave"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.f);
    EXPECT_EQ(a->GetLayerName(0), "Upper");
}

TEST_F(BehaviourTest, ReactivationRestartsTheDefaultState) {
    Animator* a = Make(kTwo);
    a->SetTrigger("Go");
    // Enough steps to finish the blend into Walk, but too few to reach its exit time and drift
    // back to Idle.
    Step(30);
    ASSERT_TRUE(Current(*a).IsName("Walk"));
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    // Read before another step: reactivation alone has to put the animator back at the start of
    // Idle.
    EXPECT_TRUE(Current(*a).IsName("Idle"));
    EXPECT_FLOAT_EQ(Current(*a).normalizedTime, 0.f);
    Step(1);
    // One entry from the first start and one from the restart.
    EXPECT_EQ(CountingBehaviour::Of("Enter", "Idle"), 2);
    EXPECT_FALSE(a->IsInTransition(0));
    // a plain disable freezes instead
    Step(3);
    // Time is noted before the disable. Three steps pass while the component is off, and the same
    // value afterwards shows that it resumes where it stopped.
    float t = Current(*a).normalizedTime;
    a->SetEnabled(false);
    Step(3);
    a->SetEnabled(true);
    EXPECT_FLOAT_EQ(Current(*a).normalizedTime, t);
}

TEST_F(BehaviourTest, ClipSamplerPosesMatchTheAnimators) {
    AnimationClips::Register("Test.Swing", [] {
        const std::string leg = Skeleton::PathFor(HumanBone::LeftUpperLeg);
        AnimationClip c("Test.Swing", 1.f, true);
        // The leg swings from -30 to 30 degrees and back within the second, while the hips sink
        // from 1 to 0.9. Empty curves stand for axes the clip does not drive.
        c.Rotation(leg, AnimationCurve({{0.f, -30.f}, {0.5f, 30.f}, {1.f, -30.f}}), {}, {});
        c.Position("metarig/mixamorig:Hips", {}, AnimationCurve::Linear(0.f, 1.f, 1.f, 0.9f), {});
        return c;
    });
    GameObject* animated = GameObject::Create("Animated");
    Skeleton& s1 = Skeleton::BuildHumanoid(animated->transform());
    Animator* a = animated->AddComponent<Animator>();
    a->SetController(Controller(R"({"layers": [{"states": [{"name": "S", "clip": "Test.Swing"}]}]})"));
    GameObject* posed = GameObject::Create("Posed");
    // A second skeleton, built the same way but without an animator, is posed by the sampler, so
    // the two paths can be compared bone by bone.
    Skeleton& s2 = Skeleton::BuildHumanoid(posed->transform());
    auto clip = AnimationClips::Find("Test.Swing");
    for (int i = 0; i < 4; ++i) {
        Step(7);
        // The sampler takes seconds, while the animator reports a share of the clip, hence the
        // product with the length.
        float t = Current(*a).normalizedTime * clip->length;
        ClipSampler::Sample(*clip, posed->transform(), t);
        // The foot has no curve of its own, so it checks that both paths leave such a bone alike.
        for (HumanBone b : {HumanBone::LeftUpperLeg, HumanBone::Hips, HumanBone::LeftFoot}) {
            EXPECT_EQ(s1.Bone(b)->localRotation(), s2.Bone(b)->localRotation());
            EXPECT_EQ(s1.Bone(b)->localPosition(), s2.Bone(b)->localPosition());
        }
    }
    // Two skeletons that both stayed at rest would agree in the loop above, so this confirms that
    // the clip moved the leg.
    EXPECT_NE(s1.Bone(HumanBone::LeftUpperLeg)->localRotation(), Quat::identity());
}

TEST_F(BehaviourTest, RebindAfterASkeletonSwitchDrivesTheNewBones) {
    AnimationClips::Register("Test.Kick", [] {
        AnimationClip c("Test.Kick", 1.f, true);
        c.Rotation(Skeleton::PathFor(HumanBone::LeftUpperLeg), AnimationCurve::Constant(0.f, 1.f, -45.f), {}, {});
        return c;
    });
    GameObject* body = GameObject::Create("Enemy");
    Skeleton::BuildHumanoid(body->transform());
    Animator* a = body->AddComponent<Animator>();
    a->SetController(Controller(R"({"parameters": [{"name": "F", "type": "float"}],
      "layers": [{"states": [{"name": "Kick", "clip": "Test.Kick"}]}]})"));
    // Set away from its default of 0 so that the reset made by Rebind can be seen at the end.
    a->SetFloat("F", 2.f);
    Step(1);
    // the model is swapped: old bones gone, new ones built
    Object::Destroy(&body->transform().Find("metarig")->gameObject());
    // The component goes along with the bones, because a new skeleton is built on the same body
    // further down.
    Object::Destroy(body->GetComponent<Skeleton>());
    Step(2);  // freed; the animator writes nowhere and goes on
    // Checked before building: a leftover "metarig" could otherwise be mistaken for the new one.
    ASSERT_EQ(body->transform().Find("metarig"), nullptr);
    Skeleton& fresh = Skeleton::BuildHumanoid(body->transform());
    Step(1);
    EXPECT_EQ(fresh.Bone(HumanBone::LeftUpperLeg)->localRotation(), Quat::identity());  // not bound yet
    a->Rebind();
    // The curve is constant, so even a zero update after the rebind gives the full -45 degrees.
    a->Update(0.f);
    EXPECT_EQ(fresh.Bone(HumanBone::LeftUpperLeg)->localRotation(), Quat::Euler(-45.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(a->GetFloat("F"), 0.f);  // parameters back to their defaults
}
