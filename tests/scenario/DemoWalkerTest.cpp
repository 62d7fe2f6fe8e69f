// The demo's humanoid walks: its legs swing and root motion carries it round
// its circle, and the panel controller fades a panel in on "Open".
#include "content/anim/AnimationContent.h"
#include "content/scenes/BuildList.h"
#include "content/scenes/demo/DemoScene.h"
#include "content/scenes/demo/DemoWalker.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {
// Steps animators headless and reads the outcome from bones, transforms, alpha and state names.
// The walker is tested inside the demo scene, while the panel and the humanoid are built by hand,
// which is why those two tests register the animation content themselves before loading a
// controller. Checks depend on the number of steps taken, at 60 to the second.
class DemoWalkerTest : public test::HeadlessTest {};
}  // namespace

TEST_F(DemoWalkerTest, TheHumanoidWalksItsCircle) {
    content::RegisterBuildList(engine());
    content::AddDemoToBuild(engine());
    engine().LoadSceneNow(engine().BuildIndexOf(content::kDemoSceneName));
    GameObject* walker = GameObject::Find(content::kDemoWalkerObject);
    ASSERT_NE(walker, nullptr);
    Animator* a = walker->GetComponent<Animator>();
    ASSERT_TRUE(a && a->isInitialized());
    Transform* leg = walker->GetComponent<Skeleton>()->Bone(HumanBone::LeftUpperLeg);
    const Vec3 start = walker->transform().position();
    // Starting values at the far ends, so the first sample replaces both.
    float minPitch = 360.f, maxPitch = -360.f;
    // 120 steps are two seconds. At 1.5 m/s that is 3 m at full pace, and the bounds of 1.5 and 4
    // below leave room for the start-up.
    for (int i = 0; i < 120; ++i) {
        Step(1);
        float pitch = Mathf::NormalizeAngle(leg->localEulerAngles().x);
        minPitch = std::min(minPitch, pitch);
        maxPitch = std::max(maxPitch, pitch);
    }
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    EXPECT_GT(a->GetFloat("Forward"), 0.4f);
    EXPECT_GT(maxPitch - minPitch, 20.f);  // the legs swing
    float moved = Vec3::Distance(start, walker->transform().position());
    EXPECT_GT(moved, 1.5f);  // about 1.5 m/s once up to pace
    EXPECT_LT(moved, 4.f);
    // the circle stays round the middle
    Vec3 p = walker->transform().position();
    // Only x and z count, so height plays no part. The circle has a radius of 9 around the origin.
    EXPECT_NEAR(Vec2(p.x, p.z).magnitude(), 9.f, 0.5f);
}

TEST_F(DemoWalkerTest, PanelFadesInOnOpenAndOutWhenClosed) {
    content::RegisterAnimationContent();
    GameObject* panel = GameObject::Create("Panel");
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Animator* a = panel->AddComponent<Animator>();
    a->SetController(AnimatorController::Load("anim/Panel"));
    ASSERT_TRUE(a->isInitialized());
    Step(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    a->SetBool("Open", true);
    Step(6);  // 0.1 s: part way
    EXPECT_GT(group->alpha, 0.f);
    EXPECT_LT(group->alpha, 1.f);
    // With the six steps before, this makes 26, about 0.43 s, enough for the fade to finish.
    Step(20);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opened"));
    a->SetBool("Open", false);
    Step(20);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

TEST_F(DemoWalkerTest, HumanoidControllerLoadsCleanlyJumpsAndLands) {
    content::RegisterAnimationContent();
    // Drops messages from the setup above, so the warning count below covers the building of the
    // humanoid and its controller.
    Log::ClearCapture();
    GameObject* body = GameObject::Create("Hero");
    Skeleton::BuildHumanoid(body->transform());
    Animator* a = body->AddComponent<Animator>();
    a->SetController(AnimatorController::Load("anim/Humanoid"));
    Step(1);
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 0);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Locomotion"));
    a->SetBool("OnGround", false);
    a->SetFloat("Jump", 3.f);
    Step(10);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    a->SetBool("OnGround", true);
    // Four steps are about 0.067 s, just past the blend and still short of the exit from Land.
    Step(4);  // a 0.05 s blend
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Land"));
    // 0.8 of 0.4 s is 0.32 s; with the blend that makes 0.47 s, and 30 steps give 0.5 s.
    Step(30);  // exit time 0.8 of 0.4 s, then a 0.15 s blend
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
}
