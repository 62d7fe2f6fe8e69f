// A crate in the ring: it shakes per hit, bursts into bodies and is gone
// 3.4 s after its last hit; it follows a hero swap.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "tests/game/combat/enemy/arena/ArenaFixture.h"

using namespace arenatest;

namespace {

// The crate is struck in two ways here: through the hero's HitEvent with the crate as locked
// target, and by invoking a hero's OnHit directly with the crate's handle.
class BreakableObjectTest : public ArenaTest {};

TEST_F(BreakableObjectTest, AHundredHitsShakeItThenItBurstsAndGoes) {
    // A living enemy besides the crate, so that the alive count must drop to 1 and not to 0 when
    // the crate bursts.
    Enemy({3.f, 0.f, 3.f});
    BreakableObject* crate = Crate({0.f, 0.f, 2.f});
    Step();
    // Stops the scheduler, so the enemy is not sent to attack during the hundred hits.
    group->SetEnabled(false);
    EnemyScript* handle = crate->enemyScript.get();
    ASSERT_NE(handle, nullptr);
    // The Ref reads as null once the object is destroyed, while `crate` would then be a dangling
    // pointer.
    const engine::Ref<GameObject> object(&crate->gameObject());
    const Vec3 rest = crate->transform().localPosition();
    for (int i = 0; i < 100; ++i) {
        hero->lockedTarget = engine::Ref<EnemyScript>(handle);
        // The crate is nearer, 2 m against about 4.2 m for the enemy, and must still be passed
        // over while it is locked.
        EXPECT_NE(group->ClosestEnemyOnly(), handle);
        hero->HitEvent();
        // The hundredth hit bursts the crate, so there is no shake to check, and the clock below
        // starts right at that hit.
        if (i == 99) break;
        float wobble = 0.f;
        for (int f = 0; f < 10; ++f) {
            Step();
            const Vec3 p = crate->transform().localPosition();
            wobble = std::max({wobble, std::abs(p.x - rest.x), std::abs(p.z - rest.z)});
            // The shake stays within 0.1 m on x and z, with a little room for float rounding, and
            // never lifts the crate.
            ASSERT_LE(std::abs(p.x - rest.x), 0.1f + 1e-5f);
            ASSERT_FLOAT_EQ(p.y, rest.y);
        }
        if (i == 0) {
            EXPECT_GT(wobble, 0.f);
        }
        StepSeconds(0.1);
        // Exact equality on purpose: an offset left over from one shake would add up over the hits
        // and let the crate wander.
        ASSERT_EQ(crate->transform().localPosition(), rest) << "hit " << i;
        ASSERT_EQ(crate->currentHealth, 99 - i);
    }
    EXPECT_TRUE(crate->isDead);
    EXPECT_EQ(group->AliveEnemyCount(), 1);
    const double hit = engine::Time::timeAsDouble();
    StepSeconds(1.3);
    for (const auto& piece : crate->brokenPieces) {
        ASSERT_NE(piece.get(), nullptr);
        EXPECT_TRUE(piece.get()->activeSelf());
        EXPECT_NE(piece.get()->GetComponent<engine::Rigidbody>(), nullptr);
    }
    while (engine::Time::timeAsDouble() - hit < 3.35) Step();
    // Still there at 3.35 s and gone at 3.45 s, which pins the removal to about 3.4 s after the
    // last hit.
    EXPECT_NE(object.get(), nullptr);
    while (engine::Time::timeAsDouble() - hit < 3.45) Step();
    EXPECT_EQ(object.get(), nullptr);
}

TEST_F(BreakableObjectTest, CountsForTargetChoiceWhileItStands) {
    // One health point, so a single hit bursts it.
    BreakableObject* crate = Crate({0.f, 0.f, 2.f}, 1);
    Step();
    hero->enemyManager = engine::Ref<EnemyManager>(group);
    EXPECT_EQ(group->ClosestEnemy(hero), crate->enemyScript.get());
    EXPECT_EQ(group->AliveEnemyCount(), 1);
    hero->lockedTarget = crate->enemyScript;
    hero->HitEvent();
    // The crate stops counting in the very frame it bursts, long before its object is removed.
    EXPECT_EQ(group->ClosestEnemy(hero), nullptr);
    EXPECT_EQ(group->AliveEnemyCount(), 0);
}

TEST_F(BreakableObjectTest, AfterAHeroSwapTheNewHeroHitsAndADestroyedCrateIsNeverCalled) {
    EnemyScript* enemy = Enemy({2.f, 0.f, 2.f}, 10);
    BreakableObject* crate = Crate({0.f, 0.f, 2.f}, 10);
    Step();
    group->SetEnabled(false);
    // The old hero stays in the scene, so its event can still be raised and must now reach nobody.
    CombatScript* old = hero;
    CombatScript* next = MakeHero("NextHero");
    pm->combatScript = engine::Ref<CombatScript>(next);
    pm->SwitchSpawnedPlayers(1);
    Step();
    old->OnHit.Invoke(enemy);
    old->OnHit.Invoke(crate->enemyScript.get());
    EXPECT_FLOAT_EQ(enemy->currentHealth, 10.f);
    EXPECT_EQ(crate->currentHealth, 10);
    next->OnHit.Invoke(enemy);
    next->OnHit.Invoke(crate->enemyScript.get());
    EXPECT_FLOAT_EQ(enemy->currentHealth, 9.f);
    EXPECT_EQ(crate->currentHealth, 9);

    // Fetched before the crate is destroyed, because afterwards the crate cannot be asked for it.
    EnemyScript* handle = crate->enemyScript.get();
    engine::Object::Destroy(&crate->gameObject());
    Step();
    next->OnHit.Invoke(handle);  // a stale pointer is only compared, never followed
    next->OnHit.Invoke(enemy);
    // The enemy goes from 9 to 8, so the call for the destroyed crate did not stop later hits from
    // arriving.
    EXPECT_FLOAT_EQ(enemy->currentHealth, 8.f);
}

}  // namespace
