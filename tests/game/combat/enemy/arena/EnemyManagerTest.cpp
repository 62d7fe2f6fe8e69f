// The arena group: its scheduler's turns, the 40 m limit and target choice.
#include <gtest/gtest.h>

#include <map>

#include "engine/time/Time.h"
#include "tests/game/combat/enemy/arena/ArenaFixture.h"

using namespace arenatest;

namespace {

// Scheduler tests watch isPreparingAttack on each enemy to see who was sent, while target choice
// tests disable the group and call its methods directly.
class EnemyManagerTest : public ArenaTest {
protected:
    // Runs until `turns` enemies were sent, ending each warning at once (as a
    // punch would); returns who was sent, in order.
    std::vector<EnemyScript*> Turns(const std::vector<EnemyScript*>& roll, int turns) {
        std::vector<EnemyScript*> sent;
        std::map<EnemyScript*, bool> was;
        // At most 200 frames per turn, so a scheduler that stalls ends in a short list and not in
        // an endless loop. At 1/30 s a frame that allows about 6.7 s a turn.
        for (int frame = 0; frame < turns * 200 && static_cast<int>(sent.size()) < turns; ++frame) {
            Step();
            for (EnemyScript* e : roll) {
                // Counts only the change from false to true. An enemy not seen before reads as
                // false in the map, so its first warning counts.
                if (e->isPreparingAttack && !was[e]) {
                    sent.push_back(e);
                    e->PrepareAttack(false);
                }
                // Read after the warning was ended, so it stores false and the same enemy can be
                // counted again on its next turn.
                was[e] = e->isPreparingAttack;
            }
        }
        return sent;
    }
};

// `distances` and `everSent` go by the same index and must be equally long.
struct TurnCase {
    const char* name;
    std::vector<float> distances;  // of each enemy from the hero, m
    bool alternate;                // never the same one twice in a row
    std::vector<bool> everSent;
};

class SchedulerTurns : public EnemyManagerTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(SchedulerTurns, SendsOneEnemyATurn) {
    // Twice the fixture's step, which halves the frames needed for 200 turns.
    frameDelta = 1.0 / 30.0;
    std::vector<EnemyScript*> roll;
    float x = -2.f;
    // x is raised before use, giving -0.5, 1 and 2.5, so the enemies stand side by side. The
    // distance goes into z; the one at 41 m is therefore just over 41 m away and out of reach.
    for (float d : GetParam().distances) roll.push_back(Enemy({x += 1.5f, 0.f, d}));
    const std::vector<EnemyScript*> sent = Turns(roll, 200);
    ASSERT_EQ(sent.size(), 200u);
    // The flag is part of the loop condition: for a lone enemy, which has to be sent every time,
    // the loop does not run at all.
    for (size_t i = 1; i < sent.size() && GetParam().alternate; ++i) ASSERT_NE(sent[i], sent[i - 1]) << "turn " << i;
    for (size_t k = 0; k < roll.size(); ++k)
        EXPECT_EQ(std::count(sent.begin(), sent.end(), roll[k]) > 0, GetParam().everSent[k]) << "enemy " << k;
}

INSTANTIATE_TEST_SUITE_P(Rolls, SchedulerTurns,
                         testing::Values(TurnCase{"Three", {3.f, 3.f, 3.f}, true, {true, true, true}},
                                         TurnCase{"One", {3.f}, false, {true}},
                                         TurnCase{"OneFar", {3.f, 3.f, 41.f}, true, {true, true, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyManagerTest, AWarnedEnemyDriftingPastFortyMetresStopsAndTheSchedulerRestarts) {
    // Just inside the 40 m limit, so the scheduler may still send it.
    EnemyScript* enemy = Enemy({0.f, 0.f, 39.f});
    // Waits until the enemy is both moving and warned, for at most 5 s.
    StepWhile([&] { return !enemy->isMoving || !enemy->isPreparingAttack; }, 5.0);
    ASSERT_TRUE(enemy->isPreparingAttack);
    // Copied before the hero moves; a different handle afterwards shows that the loop was started
    // anew.
    const engine::RoutineHandle before = group->AI_Loop_Coroutine;
    // Moving the hero back 10 m puts the enemy past the limit at once, without waiting for it to
    // drift.
    hero->transform().SetPosition({0.f, 0.f, -10.f});
    Step(2);
    EXPECT_FALSE(enemy->isMoving);
    EXPECT_NE(group->AI_Loop_Coroutine, before);
}

TEST_F(EnemyManagerTest, TargetChoiceAvoidsTheLockedOneAndIsEmptyWhenNoneLives) {
    // The first three stand 2 m, about 2.2 m and about 2.8 m from the hero, the fourth 20 m away.
    std::vector<EnemyScript*> roll = {Enemy({0.f, 0.f, 2.f}), Enemy({1.f, 0.f, 2.f}), Enemy({2.f, 0.f, 2.f}),
                                      Enemy({0.f, 0.f, 20.f})};
    Step();
    group->SetEnabled(false);
    // The choice is random, so it is repeated; each of the three nearest is the locked one ten
    // times.
    for (int i = 0; i < 30; ++i) {
        hero->lockedTarget = engine::Ref<EnemyScript>(roll[static_cast<size_t>(i % 3)]);
        EnemyScript* chosen = group->ClosestEnemy(hero);
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(chosen, roll[static_cast<size_t>(i % 3)]);
        EXPECT_NE(chosen, roll[3]) << "only the three nearest are drawn";
    }
    EXPECT_EQ(group->ClosestEnemyOnly(), roll[0]);
    for (EnemyScript* e : roll) {
        // Multiplier 0 takes all the health in one hit, so one pass over the list kills the whole
        // group.
        e->damageMultiplier = 0;
        e->OnPlayerHit(e);
    }
    EXPECT_EQ(group->ClosestEnemy(hero), nullptr);
    EXPECT_EQ(group->AliveEnemyCount(), 0);
    EXPECT_FALSE(group->AnEnemyIsPreparingAttack());
}

TEST_F(EnemyManagerTest, DestroyedEnemiesReadAsNone) {
    EnemyScript* a = Enemy({0.f, 0.f, 2.f});
    EnemyScript* b = Enemy({1.f, 0.f, 2.f});
    Step();
    hero->lockedTarget = engine::Ref<EnemyScript>(a);
    engine::Object::Destroy(&a->gameObject());
    Step();
    EXPECT_EQ(hero->lockedTarget.get(), nullptr);
    EXPECT_EQ(group->ClosestEnemy(hero), b);
    // With `b` excluded only the destroyed enemy would be left, and that must give null and not a
    // stale pointer.
    EXPECT_EQ(group->RandomEnemyExcludingOne(b), nullptr);
}

}  // namespace
