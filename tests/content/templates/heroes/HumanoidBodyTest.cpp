// The humanoid body template: every copy carries its own working body
// controller, sensor and effect objects, and stands on the ground.
#include <gtest/gtest.h>

#include "content/templates/heroes/Humanoid.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Character::SurfaceSensor;
using Game::Character::CharacterController::AnimationController;

namespace {
class HumanoidBodyTest : public test::HeadlessTest {};
}  // namespace

TEST_F(HumanoidBodyTest, EachCopyOwnsAWorkingBodyAndStandsOnTheGround) {
    content::RegisterHumanoidTemplates();
    content::RegisterHumanoidTemplates();  // a second call changes nothing
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height the feet are
    // measured against below. At 50 wide it reaches under both copies.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({50, 1, 50});

    // Two copies of one template stand three units apart, so a reference shared between them would
    // show up as belonging to the wrong body. Both start 0.05 above the ground and have to come to
    // rest on it.
    GameObject* copies[2] = {Instantiate(content::kHumanoidBodyTemplate, {0, 0.05f, 0}, Quat::identity()),
                             Instantiate(content::kHumanoidBodyTemplate, {3, 0.05f, 0}, Quat::identity())};
    for (GameObject* body : copies) {
        ASSERT_NE(body, nullptr);
        auto* controller = body->GetComponent<AnimationController>();
        ASSERT_NE(controller, nullptr);
        // Called by hand before a step has run, because the references and the animator state are
        // read straight after it.
        controller->Initialization();
        EXPECT_TRUE(controller->advancedSettings.GroundLayerMask != 0);
        ASSERT_TRUE(controller->sprintEffect && controller->shadowEffect);
        // An effect still hanging under the template or under the other copy is not a child of
        // this body and fails here.
        EXPECT_TRUE(controller->sprintEffect->transform().IsChildOf(body->transform()));
        EXPECT_TRUE(controller->shadowEffect->transform().IsChildOf(body->transform()));
        EXPECT_EQ(controller->SurfaceSensor.get(), body->GetComponent<SurfaceSensor>());
        EXPECT_EQ(controller->MainAnimator.get(), body->GetComponent<Animator>());
        ASSERT_TRUE(controller->MainAnimator->isInitialized());
        EXPECT_TRUE(controller->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    }
    StepSeconds(1.0);
    for (GameObject* body : copies) {
        auto* controller = body->GetComponent<AnimationController>();
        EXPECT_TRUE(body->GetComponent<SurfaceSensor>()->AboveGround());
        // The band runs from -0.05 to 0.05 around the ground's top, so a body that sank through or
        // was pushed up is caught.
        EXPECT_NEAR(body->transform().position().y, 0.f, 0.05f);
        EXPECT_TRUE(controller->shadowEffect->activeSelf());
        EXPECT_FALSE(controller->sprintEffect->activeSelf());
    }
}
