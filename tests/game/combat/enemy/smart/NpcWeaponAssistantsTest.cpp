// The NPC animator's shooting and swing states drive the weapon controller
// of the NPC's smart controller.
#include <gtest/gtest.h>

#include "engine/anim/clips/AnimationClip.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/smart/NPCWeaponAssistants.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "tests/game/combat/enemy/smart/SmartNpcFixture.h"

namespace smarttest {
namespace {

// Plays a looping shooting state on an armed smart NPC and records when its gun fires. The JSON
// defines a single state whose speed follows ShootSpeed and whose behaviour drives the weapon
// controller. SetUp registers the clip and the behaviour before the test parses that JSON. The
// test gives the gun a target first, then swaps the animator controller in and compares the shot
// times with the gun's delay.
const char* kNpcShooting = R"({
  "parameters": [{"name": "ShootSpeed", "type": "float", "default": 1.0}, {"name": "Melee", "type": "int"}],
  "layers": [{"defaultState": "Shoot",
    "states": [{"name": "Shoot", "clip": "Test.NpcShootLoop", "speedParameter": "ShootSpeed",
                "behaviours": ["NPCShootingAssistant"]}]}]})";

class NpcWeaponAssistantsTest : public SmartNpcTest {
protected:
    void SetUp() override {
        SmartNpcTest::SetUp();
        engine::AnimationClips::Register("Test.NpcShootLoop",
                                         [] { return engine::AnimationClip("Test.NpcShootLoop", 1.f, true); });
        Game::Enemy::RegisterNPCWeaponAssistants();
    }
};

TEST_F(NpcWeaponAssistantsTest, ALoopingShootingStateFiresOncePerLoopAtTheGunsPace) {
    HumanoidNPC* npc = nullptr;
    Game::Character::HitEntity* hero = Disturber(Faction::Player);
    SmartHumanoidController* smart = Smartened(npc, {0.f, 0.f, 0.f}, ActionType::Agressive, hero, kArmedNpc);
    ASSERT_NE(smart, nullptr);
    auto* wc = smart->WeaponController.get();
    ASSERT_NE(wc, nullptr);
    auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(wc->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    // A delay of 0.5 s calls for a ShootSpeed of 1 / 0.5 = 2, which makes the 1 s clip loop once
    // per delay.
    gun->AttackDelay = 0.5f;
    gun->SetAmmoInCartridgeCount(12);
    gun->AmmoOutOfCartridgeCount = 1000;
    std::vector<double> shots;
    gun->PerformAttackEvent.Listen([&](Game::Weapons::Weapon*) { shots.push_back(engine::Time::time()); });
    wc->Attack(hero);
    StepSeconds(1.0);
    // Shots fired before the test's own controller is in place do not count.
    shots.clear();

    auto* anim = npc->gameObject().GetComponent<engine::Animator>();
    anim->SetController(engine::AnimatorController::Parse(kNpcShooting, "test"));
    // Four loops of 0.5 s fit into 2.02 s. A fifth shot is allowed because one may fall at the
    // very start.
    StepSeconds(2.02);
    EXPECT_FLOAT_EQ(anim->GetFloat("ShootSpeed"), 2.f);
    ASSERT_GE(shots.size(), 4u);
    EXPECT_LE(shots.size(), 5u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.5 - 1e-6) << i;
}

}  // namespace
}  // namespace smarttest
