// The melee template's mover: its fall builds up by time, not by frames,
// and stops on the ground.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/combat/melee/MovementInput.h"
#include "tests/support/Headless.h"

namespace {

class MovementInputTest : public test::HeadlessTest {};

TEST_F(MovementInputTest, FallSpeedGrowsBySixtyASecondAndIsZeroOnTheGround) {
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->transform().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({50.f, 1.f, 50.f});
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->transform().SetPosition({0.f, 100.f, 0.f});
    body->AddComponent<engine::CharacterController>();
    auto* mover = body->AddComponent<Game::Combat::MovementInput>();
    frameDelta = 1.0 / 30.0;
    StepSeconds(0.5);
    EXPECT_NEAR(mover->verticalVel, -30.f, 2.5f);  // half a second at 30 frames a second
    body->transform().SetPosition({0.f, 1.2f, 0.f});
    mover->verticalVel = 0.f;
    StepSeconds(2.0);
    EXPECT_TRUE(mover->isGrounded);
    EXPECT_FLOAT_EQ(mover->verticalVel, 0.f);
}

}  // namespace
