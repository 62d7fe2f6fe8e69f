// The "RoboEnemy" test body under the bat template's real swing: the swing's
// trigger stands over all three of its colliders and still takes the bat's
// damage once per swing, the bar follows, and the last swing shows the
// scrap instead of the body.
#include <gtest/gtest.h>

#include "content/templates/robots/RoboEnemy.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/widgets/Image.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "tests/support/Headless.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using Game::Enemy::HealthController;
using Game::Weapons::MeleeWeapon;

class RoboEnemyTest : public test::HeadlessTest {};

TEST_F(RoboEnemyTest, EachBatSwingOverAllItsCollidersTakesTheBatsDamageOnce) {
    content::RegisterWeaponTemplates();
    content::RegisterRoboEnemy();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<engine::BoxCollider>()->SetSize({20.f, 1.f, 20.f});
    GameObject* robot = engine::Instantiate(content::kRoboEnemyTemplate, Vec3::zero(), engine::Quat::identity());
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->tag, content::kRoboEnemyTag);
    auto* health = robot->GetComponent<HealthController>();
    ASSERT_NE(health, nullptr);
    ASSERT_EQ(robot->GetComponentsInChildren<engine::Collider>().size(), 3u);

    // The bat held upright over the robot: its swing box runs down through head, torso and legs.
    GameObject* holder = GameObject::Create("Holder");
    holder->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    GameObject* batObject = engine::Instantiate(content::kBatTemplate, {0.f, 2.f, 0.f}, engine::Quat::Euler(90.f, 0.f, 0.f),
                                                &holder->transform());
    auto* bat = batObject->GetComponent<MeleeWeapon>();
    ASSERT_NE(bat, nullptr);
    ASSERT_FALSE(bat->MeleeAnimations.empty());
    Step();
    bat->Init();
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(health->Health, content::kRoboEnemyHealth);

    const int32_t swing = int32_t(bat->MeleeAnimations.front().AnimationState);
    float expected = content::kRoboEnemyHealth;
    while (expected > 0.f) {
        bat->MeleeAttack(swing);
        StepSeconds(1.0);
        expected -= static_cast<float>(static_cast<int>(bat->Damage));
        if (expected <= 0.f) break;
        ASSERT_FLOAT_EQ(health->Health, expected);
        EXPECT_FLOAT_EQ(health->healthBar->fillAmount(), expected / content::kRoboEnemyHealth);
    }
    EXPECT_FALSE(health->body->activeSelf()) << "the body hides at the death";
}

}  // namespace
