// Cross-fades, update modes at time scale 0, event arguments, recording,
// skeleton namings and the prop clip player.
#include "engine/anim/clips/SimpleClipPlayer.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/math/AnimationCurve.h"
#include "engine/time/Time.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

const char* kThree = R"({"parameters": [{"name": "Speed", "type": "float"}],
  "layers": [{"states": [{"name": "A", "clip": "Test.Loop1"}, {"name": "B", "clip": "Test.Loop1"},
                         {"name": "C", "clip": "Test.Amount"}]}]})";

class PlaybackTest : public AnimTest {
protected:
    void SetUp() override {
        frameDelta = 0.05;
        AnimTest::SetUp();
        AnimationClips::Register("Test.Amount", [] {
            AnimationClip c("Test.Amount", 1.f, true);
            // One event carries a float and the other an int, so the same receiver is reached with
            // both argument kinds.
            c.Event(0.1f, "Amount", 2.5f).Event(0.2f, "Amount", 7);
            return c;
        });
    }
};

}  // namespace

TEST_F(PlaybackTest, CrossFadeActsAtTheNextEvaluationAndInterruptsATransition) {
    Animator* a = Make(kThree);
    Step(1);
    a->CrossFadeInFixedTime("B", 0.2f);
    EXPECT_FALSE(a->IsInTransition(0));  // not before the evaluation
    Step(1);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("B"));
    // Only one 0.05 s frame of the 0.2 s blend from A to B has run, so this request arrives while
    // B is still the next state.
    a->CrossFade("C", 0.5f);  // half of B's length
    Step(1);
    EXPECT_TRUE(Current(*a).IsName("B"));  // the interrupted blend jumped to its end
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("C"));
    // Eleven more frames add 0.55 s, enough for the blend into C to finish and C to become the
    // current state.
    Step(11);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(Current(*a).IsName("C"));
}

TEST_F(PlaybackTest, OnlyUnscaledAnimatorsRunAtTimeScaleZero) {
    struct Case {
        AnimatorUpdateMode mode;
        bool advances;
    };
    const Case cases[] = {{AnimatorUpdateMode::Normal, false},
                          {AnimatorUpdateMode::AnimatePhysics, false},
                          {AnimatorUpdateMode::UnscaledTime, true}};
    // The time scale is set through a static call and outlives the loop, so it is put back to 1 at
    // the end.
    Time::SetTimeScale(0.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Animator* a = Make(kThree, "Banner");
        a->updateMode = c.mode;
        // Ten frames of 0.05 s give 0.5 s of unscaled time. The 0.4 threshold below leaves room
        // for a frame or two of slack, while an animator on scaled time stays at its start.
        Step(10);
        EXPECT_EQ(Current(*a).normalizedTime > 0.4f, c.advances);
    }
    Time::SetTimeScale(1.f);
}

TEST_F(PlaybackTest, EventsCarryTheirArgumentToTheReceiversKind) {
    Animator* a = Make(kThree);
    a->Play("C");
    // Six frames cover 0.3 s, past the events at 0.1 and 0.2 but well short of the 1 s loop, so
    // exactly two values arrive and in clip order.
    Step(6);
    EventLog* log = a->GetComponent<EventLog>();
    ASSERT_EQ(log->values.size(), 2u);
    EXPECT_FLOAT_EQ(log->values[0], 2.5f);
    EXPECT_FLOAT_EQ(log->values[1], 7.f);  // an int, taken as a float
}

TEST_F(PlaybackTest, RecordingKeepsParameterWritesTriggersPlaysAndGoals) {
    Animator* a = Make(kThree);
    a->SetRecording(true);
    a->SetFloat("Speed", 2.f);
    // The controller has no parameter of this name. The call is recorded all the same, because a
    // record keeps what was asked for and not whether it took effect.
    a->SetTrigger("Nope");
    a->Play("B");
    a->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    const auto& r = a->records();
    // No frame is stepped before this check: records are added as the calls are made, in call
    // order. An IK goal goes in under the goal's name, with its target in position instead of
    // value.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].call + " " + r[0].name, "SetFloat Speed");
    EXPECT_FLOAT_EQ(r[0].value, 2.f);
    EXPECT_EQ(r[1].call + " " + r[1].name, "SetTrigger Nope");
    EXPECT_EQ(r[2].call + " " + r[2].name, "Play B");
    EXPECT_EQ(r[3].call + " " + r[3].name, "SetIKPosition RightHand");
    EXPECT_EQ(r[3].position, Vec3(1, 2, 3));
}

TEST_F(PlaybackTest, SkeletonNamingsPlaceEveryRole) {
    struct Case {
        SkeletonNaming naming;
        const char* hipsPath;
        const char* headName;
    };
    // The naming changes only the bones' names: a default prefix, a given prefix, or none with
    // lower-case names. The metarig node above the hips keeps its name in all three.
    const Case cases[] = {
        {SkeletonNaming::Rig(), "metarig/mixamorig:Hips", "mixamorig:Head"},
        {SkeletonNaming::Rig("npc"), "metarig/npc:Hips", "npc:Head"},
        {SkeletonNaming::Plain(), "metarig/hips", "head"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hipsPath);
        GameObject* go = GameObject::Create("Rig");
        Skeleton& s = Skeleton::BuildHumanoid(go->transform(), c.naming);
        EXPECT_EQ(go->transform().Find(c.hipsPath), s.Bone(HumanBone::Hips));
        for (size_t i = 0; i < kHumanBoneCount; ++i) {
            auto role = static_cast<HumanBone>(i);
            Transform* bone = s.Bone(role);
            ASSERT_NE(bone, nullptr);
            // A role without an entry in kHumanBoneParent is a root and must hang directly from
            // metarig. Every other role must sit directly under its parent role's bone, with no
            // extra node between them.
            Transform* up = kHumanBoneParent[i] ? s.Bone(*kHumanBoneParent[i]) : go->transform().Find("metarig");
            EXPECT_EQ(bone->parent(), up);
        }
        EXPECT_EQ(s.Bone(HumanBone::Head)->gameObject().name, c.headName);
        EXPECT_NEAR(s.Bone(HumanBone::LeftFoot)->position().y, 0.08f, 1e-4f);
        // The Animator is added after the skeleton is built on the same object, and has to resolve
        // the same bones without a controller.
        Animator* a = go->AddComponent<Animator>();
        EXPECT_EQ(a->GetBoneTransform(HumanBone::RightHand), s.Bone(HumanBone::RightHand));
    }
}

TEST_F(PlaybackTest, ClipPlayerPlaysOnceHoldsTheEndAndDrivesActiveFlags) {
    AnimationClips::Register("Test.Blink", [] {
        AnimationClip c("Test.Blink", 0.5f, false);
        c.Active("Light", AnimationCurve({{0.f, 0.f}, {0.2f, 1.f}, {0.5f, 1.f}}));
        c.Position("Light", {}, AnimationCurve::Linear(0.f, 0.f, 0.5f, 2.f), {});
        return c;
    });
    GameObject* prop = GameObject::Create("Sign");
    GameObject* light = GameObject::Create("Light", &prop->transform());
    // Light starts inactive, so the clip player has to find and drive a child that is switched
    // off, and its later activation can only come from the clip.
    light->SetActive(false);
    SimpleClipPlayer* p = prop->AddComponent<SimpleClipPlayer>();
    p->SetClip("Test.Blink");
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    // Two frames reach about 0.1 s, before the curve's key at 0.2 s, so Light is still off. Four
    // more reach about 0.3 s, where the flag is on.
    Step(2);
    EXPECT_FALSE(light->activeSelf());
    Step(4);
    EXPECT_TRUE(light->activeSelf());
    // Sixteen frames in all make 0.8 s, past the 0.5 s clip. The player stops by itself and leaves
    // Light at the curve's last height, 2.
    Step(10);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(light->transform().localPosition().y, 2.f, 1e-4f);
    // Playing again must restart from the beginning, not from the held end. The height rises by 4
    // units per second, so one 0.05 s frame gives about 0.2, under the 0.5 limit below.
    p->Play();
    Step(1);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_LT(light->transform().localPosition().y, 0.5f);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
}
