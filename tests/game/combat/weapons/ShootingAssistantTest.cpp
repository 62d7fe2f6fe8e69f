// The shooting state on a real animator: its speed follows the gun's delay,
// the first update asks for a shot, the next asks come from 0.9 of the first
// pass and the gun's cool-down keeps one shot per delay; a hand without a
// controller or weapon fires nothing. The melee swing state's report goes
// the same road.
#include <gtest/gtest.h>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/time/Time.h"
#include "game/combat/weapons/MeleeHitAssistant.h"
#include "game/combat/weapons/ShootingAssistant.h"
#include "tests/game/combat/weapons/WeaponFixture.h"

namespace weapontest {
namespace {

const char* kShooting = R"({
  "parameters": [{"name": "ShootSpeed", "type": "float", "default": 1.0}, {"name": "Melee", "type": "int"}],
  "layers": [{"defaultState": "Shoot",
    "states": [{"name": "Shoot", "clip": "Test.ShootLoop", "speedParameter": "ShootSpeed",
                "behaviours": ["ShootingAssistant"]}]}]})";

const char* kSwing = R"({
  "parameters": [{"name": "Melee", "type": "int"}],
  "layers": [{"defaultState": "Rest",
    "states": [{"name": "Rest", "clip": "Test.ShootLoop"},
               {"name": "Swing", "clip": "Test.ShootLoop", "behaviours": ["MeleeHitAssistant"]}],
    "transitions": [{"from": "Rest", "to": "Swing", "duration": 0.0,
                     "conditions": [{"mode": "Equals", "parameter": "Melee", "threshold": 3}]}]}]})";

class ShootingAssistantTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        engine::AnimationClips::Register("Test.ShootLoop", [] { return engine::AnimationClip("Test.ShootLoop", 1.f, true); });
        Game::Weapons::ShootingAssistant::Register();
        Game::Weapons::MeleeHitAssistant::Register();
    }
    engine::Animator* Animate(engine::GameObject& on, const char* json) {
        auto* a = on.AddComponent<engine::Animator>();
        a->SetController(engine::AnimatorController::Parse(json, "test"));
        return a;
    }
    RangedWeapon* PistolInHand(float delay) {
        EquipBatAndPistol();
        controller->SwitchWeapon(false);
        auto* gun = dynamic_cast<RangedWeapon*>(controller->CurrentWeapon());
        gun->AttackDelay = delay;
        gun->AmmoOutOfCartridgeCount = 1000;
        gun->PerformAttackEvent.Listen([this](Weapon*) { shots.push_back(engine::Time::time()); });
        controller->Attack(engine::Vec3(0.f, 0.f, 1.f));
        StepSeconds(1.0);  // past the cool-down the game starts with
        return gun;
    }
    std::vector<double> shots;
};

TEST_F(ShootingAssistantTest, TheStatePlaysAtOneLoopPerDelayAndFiresOncePerLoop) {
    PistolInHand(0.5f);
    const double start = engine::Time::time();
    engine::Animator* a = Animate(*hero, kShooting);
    Step();
    EXPECT_FLOAT_EQ(a->GetFloat("ShootSpeed"), 2.f);
    ASSERT_EQ(shots.size(), 1u);  // at once
    StepSeconds(2.05);
    // 0.9 of the first pass at speed 2 is 0.45 s: the gun waits out its 0.5 s
    // and then fires one shot per loop.
    ASSERT_GE(shots.size(), 4u);
    EXPECT_LE(shots.size(), 5u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.5 - 1e-6) << i;
    EXPECT_NEAR(shots[1] - start, 0.5, 0.05);
}

TEST_F(ShootingAssistantTest, NoControllerOrNothingInHandFiresNothingAndKeepsTheSpeed) {
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    engine::Animator* a = Animate(*plain, kShooting);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(a->GetFloat("ShootSpeed"), 1.f);

    engine::GameObject* unarmed = engine::GameObject::Create("Unarmed");
    ASSERT_EQ(unarmed->AddComponent<WeaponController>()->CurrentWeapon(), nullptr);
    engine::Animator* b = Animate(*unarmed, kShooting);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(b->GetFloat("ShootSpeed"), 1.f);
}

TEST_F(ShootingAssistantTest, ASwingStateReportsItsMeleeStateOnceToTheWeaponInHand) {
    controller->Initialization();
    ASSERT_EQ(controller->CurrentWeapon(), fists);
    fists->MeleeAnimations.push_back({Game::Character::MeleeAttackState::PunchRight1, {}, 0.5f});
    StepSeconds(1.0);
    int performed = 0;
    fists->PerformAttackEvent.Listen([&](Weapon*) { ++performed; });
    engine::Animator* a = Animate(*hero, kSwing);
    Step();
    a->SetInteger("Melee", int(Game::Character::MeleeAttackState::PunchRight1));
    StepSeconds(0.5);
    EXPECT_EQ(performed, 1);
}

}  // namespace
}  // namespace weapontest
