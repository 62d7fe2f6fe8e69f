// Blend trees, layers with masks and weights, and override controllers.
#include "engine/anim/clips/ClipPose.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/math/AnimationCurve.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

// Children keep the order of the given thresholds, and the computed weights come back in that same
// order, not sorted.
AnimatorState Blend1D(std::vector<float> thresholds) {
    AnimatorState s;
    s.motion = MotionKind::Blend1D;
    for (float t : thresholds) {
        BlendChild c;
        c.threshold = t;
        s.children.push_back(c);
    }
    return s;
}

// A clip holding one bone's pitch.
void PitchClip(const std::string& name, HumanBone bone, float degrees) {
    // Captures by copy, as the maker is kept in the registry and may run after this function's
    // arguments are gone.
    AnimationClips::Register(name, [=] {
        AnimationClip c(name, 1.f, true);
        c.Rotation(Skeleton::PathFor(bone), AnimationCurve::Constant(0.f, 1.f, degrees), {}, {});
        return c;
    });
}

// Brings the angle into a signed range, so a pitch read as 340 compares as -20.
float Pitch(Skeleton& s, HumanBone b) { return Mathf::NormalizeAngle(s.Bone(b)->localEulerAngles().x); }

using BlendTest = AnimTest;

}  // namespace

TEST_F(BlendTest, OneDimensionalWeightsInterpolateBetweenNeighboursAndClamp) {
    // children given out of order: thresholds 1, 0, 0.5
    AnimatorState s = Blend1D({1.f, 0.f, 0.5f});
    struct Case {
        float x;
        std::vector<float> weights;
    };
    // Weights are listed in child order, for thresholds 1, 0 and 0.5. At x = 0.25 the value lies
    // midway between 0 and 0.5, so the second and third children get 0.5 each. The inputs -1 and 2
    // fall outside the range and give the end child full weight.
    const Case cases[] = {
        {-1.f, {0.f, 1.f, 0.f}}, {0.f, {0.f, 1.f, 0.f}},    {0.25f, {0.f, 0.5f, 0.5f}},
        {0.5f, {0.f, 0.f, 1.f}}, {0.75f, {0.5f, 0.f, 0.5f}}, {2.f, {1.f, 0.f, 0.f}},
    };
    // One vector serves all the cases, so the size check also shows that old weights do not pile
    // up.
    std::vector<float> w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BlendWeights(s, c.x, 0.f, w);
        ASSERT_EQ(w.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-5f);
    }
}

TEST_F(BlendTest, TwoDimensionalWeightsSumToOneAndFavourTheNearest) {
    AnimatorState s;
    s.motion = MotionKind::Blend2D;
    for (Vec2 p : {Vec2(0, 1), Vec2(-1, 0), Vec2(1, 0)}) {
        BlendChild c;
        c.position = p;
        s.children.push_back(c);
    }
    std::vector<float> w;
    // This point sits exactly on the third child, which therefore takes the whole weight.
    BlendWeights(s, 1.f, 0.f, w);
    EXPECT_FLOAT_EQ(w[2], 1.f);
    // From (0.3, 0.8) the children are about 0.36, 1.53 and 1.06 away in list order, so the
    // weights must rank first, third, second.
    BlendWeights(s, 0.3f, 0.8f, w);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.f, 1e-5f);
    EXPECT_GT(w[0], w[2]);
    EXPECT_GT(w[2], w[1]);
}

TEST_F(BlendTest, MaskedLayerOverridesItsBonesByItsWeight) {
    PitchClip("Test.LegsBack", HumanBone::LeftUpperLeg, 40.f);
    PitchClip("Test.ArmsBack", HumanBone::LeftUpperArm, 40.f);
    AnimationClips::Register("Test.AllForward", [] {
        AnimationClip c("Test.AllForward", 1.f, true);
        // The base layer pitches both limbs to -20, so the arm shows the mask letting the upper
        // layer in and the leg shows it keeping that layer out.
        for (HumanBone b : {HumanBone::LeftUpperLeg, HumanBone::LeftUpperArm})
            c.Rotation(Skeleton::PathFor(b), AnimationCurve::Constant(0.f, 1.f, -20.f), {}, {});
        return c;
    });
    GameObject* body = GameObject::Create("Body");
    Skeleton& s = Skeleton::BuildHumanoid(body->transform());
    Animator* a = body->AddComponent<Animator>();
    // The mask names the shoulder, and the upper arm below it is covered too. X defaults to 0.5,
    // halfway between the thresholds, so the two clips mix evenly without a parameter being set.
    a->SetController(Controller(R"({"layers": [
      {"states": [{"name": "Base", "clip": "Test.AllForward"}]},
      {"name": "Arms", "weight": 0.5, "mask": ["mixamorig:LeftShoulder"],
       "states": [{"name": "Wave", "blend": {"parameter": "X", "children": [
         {"clip": "Test.ArmsBack", "threshold": 0}, {"clip": "Test.LegsBack", "threshold": 1}]}}]}],
      "parameters": [{"name": "X", "type": "float", "default": 0.5}]})"));
    a->Update(0.1f);
    // arm: base -20, layer half ArmsBack (40) and half rest (0) = 20 -> halfway: 0
    EXPECT_NEAR(Pitch(s, HumanBone::LeftUpperArm), 0.f, 0.5f);
    // leg: outside the mask, the base layer alone
    EXPECT_NEAR(Pitch(s, HumanBone::LeftUpperLeg), -20.f, 0.5f);
    // At full weight the base's -20 no longer counts for the arm. What remains is the layer's own
    // mix, half of 40 and half of rest, which is 20.
    a->SetLayerWeight(1, 1.f);
    a->Update(0.1f);
    EXPECT_NEAR(Pitch(s, HumanBone::LeftUpperArm), 20.f, 0.5f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.f);
    EXPECT_EQ(a->GetLayerIndex("Arms"), 1);
}

TEST_F(BlendTest, OverrideControllerSwapsClipsByName) {
    PitchClip("Test.Pose10", HumanBone::Head, 10.f);
    PitchClip("Test.Pose30", HumanBone::Head, 30.f);
    auto base = Controller(R"({"layers": [{"states": [{"name": "S", "clip": "Test.Pose10"}]}]})");
    // The override yields a controller of its own, keyed by the clip name to replace; the last
    // check reads the base again for that reason.
    auto swapped = base->WithOverrides({{"Test.Pose10", "Test.Pose30"}});
    GameObject* body = GameObject::Create("Body");
    Skeleton& s = Skeleton::BuildHumanoid(body->transform());
    Animator* a = body->AddComponent<Animator>();
    a->SetController(swapped);
    a->Update(0.f);
    EXPECT_NEAR(Pitch(s, HumanBone::Head), 30.f, 0.01f);
    EXPECT_EQ(a->GetCurrentAnimatorClipInfo(0).at(0).clip->name, "Test.Pose30");
    EXPECT_EQ(base->layers[0].states[0].children[0].clip, "Test.Pose10");  // the base is untouched
}

TEST_F(BlendTest, ControllerBuiltInCodeRunsWithoutAnExplicitFinish) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters.push_back({"Go", AnimatorParameterType::Trigger});
    AnimatorLayer layer;
    // These states carry a name and no clip, which is enough for transitions to work.
    for (const char* n : {"A", "B"}) {
        AnimatorState s;
        s.name = n;
        layer.states.push_back(s);
    }
    AnimatorTransition t;
    // Built in code, a transition refers to states by their index in the layer, here from A to B,
    // where JSON uses names.
    t.from = 0;
    t.to = 1;
    t.conditions.push_back({ConditionMode::If, "Go"});
    layer.transitions.push_back(t);
    // The layer is copied in, so its states and transitions have to be complete by now; later
    // changes to the local one would not reach the controller.
    c->layers.push_back(layer);
    Animator* a = GameObject::Create("Coded")->AddComponent<Animator>();
    a->SetController(c);
    a->SetTrigger("Go");
    // No default state was named, so the animator starts in A, the first one. A single update
    // takes the trigger and must already report B.
    a->Update(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}
