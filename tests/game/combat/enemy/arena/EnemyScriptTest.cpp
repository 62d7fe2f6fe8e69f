// Arena enemies on real character controllers: hits, popups and death, the
// punch, dropping the attack, and the retreat's time limit.
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "game/missions/LevelObjective.h"
#include "game/ui/hud/UIGame.h"
#include "tests/game/combat/enemy/arena/ArenaFixture.h"

using namespace arenatest;
using engine::Time;

namespace {

// Hits reach an enemy by a direct OnPlayerHit or through the hero's OnHit. The group is disabled
// where its scheduler would interfere with an attack or a retreat that the test starts by hand.
class EnemyScriptTest : public ArenaTest {};

TEST_F(EnemyScriptTest, ThreeHitsShowThirdsOnAlternatingPopupsAndKillOnTheThird) {
    auto* level = group->gameObject().AddComponent<ModesAndLevelsManager>();
    EnemyScript* enemy = Enemy({0.f, 0.f, 3.f});
    // Listed as an objective of the level, so the enemy's death has to take it off the list and
    // count it once.
    level->assignObjectives.emplace_back(&enemy->gameObject());
    Step();
    std::vector<GameObject*> popups;
    for (int i = 0; i < 3; ++i) {
        enemy->OnPlayerHit(enemy);
        // After a hit damageObject already names the popup for the next one, so the popup just
        // used is the other of the two.
        popups.push_back(pm->damageObject.get() == pm->damageObject1.get() ? pm->damageObject2.get()
                                                                           : pm->damageObject1.get());
        // One of three health points is 33.3 percent, shown as 33 each time, also on the last hit,
        // although the three add up to 99.
        EXPECT_EQ(popups.back()->GetComponent<engine::Text>()->text, "33") << i;
        EXPECT_EQ(enemy->damageMultiplier, 1);
    }
    EXPECT_EQ(popups[0], pm->damageObject1.get());
    EXPECT_EQ(popups[1], pm->damageObject2.get());
    EXPECT_EQ(popups[2], pm->damageObject1.get());
    EXPECT_EQ(LastTrigger(*enemy->animator.get()), "Death");
    EXPECT_EQ(level->removedObjectives, 1);
    EXPECT_TRUE(level->assignObjectives.empty());
    // On death the script and the character controller go off at once, while the object stays for
    // the death animation.
    EXPECT_FALSE(enemy->enabled());
    EXPECT_FALSE(enemy->characterController.get()->enabled());
    hero->OnHit.Invoke(enemy);  // no longer listening
    EXPECT_EQ(level->removedObjectives, 1);
    // 2.9 s and then 0.2 s more bracket the 3 s after which the body disappears.
    StepSeconds(2.9);
    EXPECT_TRUE(enemy->gameObject().activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(enemy->gameObject().activeSelf());
}

TEST_F(EnemyScriptTest, AHitOfMultiplierZeroKillsAtOnce) {
    EnemyScript* enemy = Enemy({0.f, 0.f, 3.f});
    Step();
    // Zero does not mean no damage: it stands for the whole health, so the popup shows 100 and
    // nothing is left of the 3 points.
    enemy->damageMultiplier = 0;
    hero->OnHit.Invoke(enemy);
    EXPECT_EQ(pm->damageText1.get()->text, "100");
    EXPECT_FLOAT_EQ(enemy->currentHealth, 0.f);
    EXPECT_FALSE(enemy->enabled());
}

TEST_F(EnemyScriptTest, APunchCostsFiftyPerMultiplierAndReplaysTheBloodScreen) {
    auto* hud = GameObject::Create("HUD")->AddComponent<Game::UI::UIGame>();
    GameObject* blood = GameObject::Create("BloodScreen");
    // Hidden first, so finding it active later proves that the punch showed it.
    blood->SetActive(false);
    hud->bloodScreen = engine::Ref<GameObject>(blood);
    EnemyScript* enemy = Enemy({0.f, 0.f, 1.5f});
    Step();
    group->SetEnabled(false);
    auto* entity = hero->GetComponent<Game::Character::HitEntity>();
    const float before = entity->Health.Current;
    enemy->attackMultiplier = 2;
    // HitEvent only hurts the hero during a warning, so the warning is raised by hand before it.
    enemy->PrepareAttack(true);
    enemy->HitEvent();
    // 50 times the multiplier of 2 makes 100.
    EXPECT_FLOAT_EQ(entity->Health.Current, before - 100.f);
    EXPECT_TRUE(blood->activeSelf());
    EXPECT_FALSE(enemy->isPreparingAttack);
    enemy->HitEvent();  // out of its warning: nothing more
    EXPECT_FLOAT_EQ(entity->Health.Current, before - 100.f);
}

TEST_F(EnemyScriptTest, DropsItsAttackWhenItArrivesWhileTheHeroAttacks) {
    EnemyScript* enemy = Enemy({0.f, 0.f, 4.f});
    Step();
    group->SetEnabled(false);
    // Set by hand and held through the approach, so the hero is still busy when the enemy arrives.
    hero->isAttackingEnemy = true;
    enemy->SetAttack();
    StepWhile([&] { return enemy->isPreparingAttack; }, 2.0);
    EXPECT_FALSE(enemy->isPreparingAttack);
    EXPECT_NE(LastTrigger(*enemy->animator.get()), "AirPunch");
    // It started 4 m away, so being within 2 m shows that it did walk up and gave up only on
    // arrival.
    EXPECT_LT(Vec3::Distance(enemy->transform().position(), hero->transform().position()), 2.f);

    // Without the hero's attack it lunges and punches.
    enemy->transform().SetPosition({0.f, 0.f, 4.f});
    hero->isAttackingEnemy = false;
    enemy->SetAttack();
    StepSeconds(1.0);
    EXPECT_EQ(LastTrigger(*enemy->animator.get()), "AirPunch");
    EXPECT_TRUE(enemy->isPreparingAttack);
}

TEST_F(EnemyScriptTest, AHitEnemyStandsUntilItHasAttackedAndRetreated) {
    EnemyScript* enemy = Enemy({0.f, 0.f, 45.f});  // beyond the scheduler's reach
    Step();
    enemy->OnPlayerHit(enemy);
    // 180 frames are 3 s, in which the stunned enemy must not move even once.
    for (int i = 0; i < 180; ++i) {
        Step();
        ASSERT_FALSE(enemy->isMoving) << "frame " << i;
    }
    enemy->SetAttack();
    StepSeconds(0.3);
    enemy->PrepareAttack(false);  // as if it punched
    enemy->SetRetreat();
    // Goes on while the enemy is not yet waiting or is still retreating, for at most 8 s.
    StepWhile([&] { return !enemy->isWaiting || enemy->isRetreating; }, 8.0);
    bool strafed = false;
    // Up to 10 s for it to start strafing again; the loop ends at the first movement.
    for (int i = 0; i < 600 && !strafed; ++i) {
        Step();
        strafed = enemy->isMoving;
    }
    EXPECT_TRUE(strafed);
}

TEST_F(EnemyScriptTest, ARetreatBlockedByAWallEndsAfterFiveSeconds) {
    EnemyScript* enemy = Enemy({0.f, 0.f, 2.f});
    GameObject* wall = GameObject::Create("Wall");
    // The wall is 0.5 m thick around z = 3, so its near face is at 2.75 m and the enemy at 2 m has
    // hardly any room to back away.
    wall->transform().SetPosition({0.f, 1.f, 3.f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({10.f, 2.f, 0.5f});
    Step();
    group->SetEnabled(false);
    enemy->SetRetreat();
    StepSeconds(1.5);
    EXPECT_TRUE(enemy->isRetreating);
    StepSeconds(4.8);
    // 6.3 s after SetRetreat it is still retreating, and by 6.6 s it must have stopped. The end is
    // looked for in that gap, not five seconds after the call.
    EXPECT_TRUE(enemy->isRetreating);
    StepSeconds(0.3);
    EXPECT_FALSE(enemy->isRetreating);
    // A retreat cut short by the limit must still end in waiting, the same state the test above
    // looks for after a retreat.
    EXPECT_TRUE(enemy->isWaiting);
}

}  // namespace
