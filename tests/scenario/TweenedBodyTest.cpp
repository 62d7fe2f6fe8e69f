// A tween writes poses through the transform, so physics takes a tweened
// kinematic body's new pose into its next step.
#include "engine/anim/tweens/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class TweenedBodyTest : public test::HeadlessTest {};

TEST_F(TweenedBodyTest, AKinematicPlatformRaisedByATweenCarriesABallUp) {
    GameObject* platform = GameObject::Create("Platform");
    platform->AddComponent<BoxCollider>()->SetSize({6, 0.5f, 6});
    platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().SetPosition({0, 0.75f, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    StepSeconds(0.5);  // the ball settles on the platform
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.05f);

    Tween::Move(platform->transform(), {0, 2, 0}, 1.f);
    StepSeconds(1.5);
    EXPECT_EQ(platform->transform().position(), Vec3(0, 2, 0));
    EXPECT_NEAR(ball->transform().position().y, 2.75f, 0.1f);
}

}  // namespace
