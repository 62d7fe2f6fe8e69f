// Health and stamina as stats: clamped changes, mission-mode costs, the
// maximum kept by a Setup of 0, and regeneration over real fixed steps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"
#include "game/character/stats/CharacterStat.h"
#include "game/character/stats/StatsManager.h"
#include "game/foundation/profile/Preferences.h"
#include "tests/support/Headless.h"

using Game::Character::CharacterStat;
using Game::Character::Stats::StatsList;
using Game::Character::Stats::StatsManager;
using Game::Character::Stats::UpgradeList;

namespace {

// Regenerates a stat each fixed step and notes when it first became full.
class Regenerator : public engine::Behaviour {
public:
    // Points at a StatsManager on the test's stack, while this component lives on in the scene.
    // Tests set it back to null before they end, and FixedUpdate does nothing while it is null.
    StatsManager* stats = nullptr;
    float startedAt = 0.f;
    // Negative means not full yet. The first time is kept, and from then on the stat is no longer
    // regenerated.
    float fullAt = -1.f;

protected:
    void FixedUpdate() override {
        if (!stats || fullAt >= 0.f) return;
        stats->stamina.DoFixedUpdate();
        // Tested after the update, so the time includes the step that filled the stat.
        if (stats->stamina.Current >= stats->stamina.Max) fullAt = engine::Time::fixedTime() - startedAt;
    }
};

// Counts its redraws and changes.
class CountingDisplay : public Game::Character::CharacterStatDisplay {
public:
    int redraws = 0;
    std::vector<float> changes;
    void UpdateDisplayValue() override { ++redraws; }
    void OnChanged(float amount) override { changes.push_back(amount); }
};

class CharacterStatTest : public test::HeadlessTest {
protected:
    void TearDown() override {
        // The game mode set to missions by one test lives in this shared instance and would change
        // how SetAmount counts in the next.
        Preferences::ResetInstance();
        HeadlessTest::TearDown();
    }
    static std::shared_ptr<UpgradeList> StaminaRow(float max) {
        auto list = std::make_shared<UpgradeList>();
        // All six levels share one maximum, so the stored stamina level has no effect on the
        // result.
        list->Add({"Stamina", StatsList::Stamina, std::vector<float>(6, max)});
        return list;
    }
};

TEST_F(CharacterStatTest, ChangeAndSetAmountClampIntoTheRange) {
    CharacterStat s("Stamina", 100.f, 0.f);
    s.Setup();
    // 100 - 150 stops at 0, and further down 90 + 50 stops at 100.
    s.Change(-150.f);
    EXPECT_FLOAT_EQ(s.Current, 0.f);
    s.Setup(90.f, 100.f);
    s.Change(50.f);
    EXPECT_FLOAT_EQ(s.Current, 100.f);

    s.Setup(10.f, 100.f);
    s.SetAmount(-20.f);
    EXPECT_FLOAT_EQ(s.Current, 0.f);  // free roam counts from the current value
    Preferences::Instance().SetGameMode(CharacterStat::kMissionGameMode);
    s.Setup(10.f, 100.f);
    // Same call as before, other base: 100 - 20 = 80, where free roam gave 10 - 20, clamped to 0.
    // The Setup above is repeated because that first call had emptied the stat.
    s.SetAmount(-20.f);
    EXPECT_FLOAT_EQ(s.Current, 80.f);  // missions count from the maximum
}

TEST_F(CharacterStatTest, SetupWithoutAPositiveMaximumKeepsTheOldOne) {
    CharacterStat s("Health", 100.f, 0.f);
    // The arguments are current value, then maximum. The maximum is settled first: 0 keeps the old
    // 100, and 150 is then clamped to it. In the last case 250 is accepted and 300 is cut to 250.
    s.Setup(150.f, 0.f);
    EXPECT_FLOAT_EQ(s.Max, 100.f);
    EXPECT_FLOAT_EQ(s.Current, 100.f);
    s.Setup(30.f, -5.f);
    EXPECT_FLOAT_EQ(s.Max, 100.f);
    EXPECT_FLOAT_EQ(s.Current, 30.f);
    s.Setup(300.f, 250.f);
    EXPECT_FLOAT_EQ(s.Max, 250.f);
    EXPECT_FLOAT_EQ(s.Current, 250.f);
}

struct RegenCase {
    float max;
    bool slowMotionSpell;  // the fixed step went to 0.001 s for a second and back
};

class StaminaRegeneration : public CharacterStatTest, public testing::WithParamInterface<RegenCase> {};

// The rate has to follow the maximum: 100 needs about 1.67 a second and 250 about 4.17 to be full
// after 60 s.
TEST_P(StaminaRegeneration, RefillsFromEmptyInAMinuteWhateverTheMaximum) {
    const float step = engine::Time::fixedDeltaTime();
    StatsManager stats;
    stats.upgradeValues = StaminaRow(GetParam().max);
    // Reads the maximum from the table, so the table must be in place first. The stat is then
    // emptied by hand to start the refill from 0.
    stats.UpdateStats(true);
    ASSERT_FLOAT_EQ(stats.stamina.Max, GetParam().max);
    stats.stamina.Setup(0.f, stats.stamina.Max);

    auto* regen = engine::GameObject::Create("Regen")->AddComponent<Regenerator>();
    regen->startedAt = engine::Time::fixedTime();
    regen->stats = &stats;
    if (GetParam().slowMotionSpell) {
        StepSeconds(10.0);
        // One second now takes 1000 short steps. A refill adding the same amount on each step
        // would gain far too much here and be full early, so the amount has to scale with the
        // current step length.
        engine::Time::SetFixedDeltaTime(0.001f);
        StepSeconds(1.0);
        engine::Time::SetFixedDeltaTime(step);
    }
    StepSeconds(61.0);
    // The stat can only be seen full at the end of a step, so the time may be off by one step,
    // plus half a step for summed rounding.
    EXPECT_NEAR(regen->fullAt, 60.f, 1.5f * step);
    regen->stats = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, StaminaRegeneration,
                         testing::Values(RegenCase{100.f, false}, RegenCase{250.f, false}, RegenCase{100.f, true},
                                         RegenCase{250.f, true}));

TEST_F(CharacterStatTest, ARaisedRateReachesTheNextStep) {
    CharacterStat s("Health", 100.f, 1.f);
    s.Setup(0.f, 100.f);
    auto* regen = engine::GameObject::Create("Regen")->AddComponent<Regenerator>();
    StatsManager stats;
    // The stat is copied, so later changes must go to stats.stamina and not to s. It takes the
    // stamina slot because that is the one Regenerator drives.
    stats.stamina = s;
    regen->stats = &stats;
    StepSeconds(1.0);
    const float afterFirst = stats.stamina.Current;
    // Set in the middle of regeneration. A rate remembered from the first second would gain 1
    // instead of 10.
    stats.stamina.RegenPerSecond = 10.f;
    StepSeconds(1.0);
    EXPECT_NEAR(stats.stamina.Current - afterFirst, 10.f, 0.5f);
    regen->stats = nullptr;
}

TEST_F(CharacterStatTest, DisplaysFollowChangesAndRedrawOnceASecondWhileRegenerating) {
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<CountingDisplay>();
    StatsManager stats;
    stats.stamina = CharacterStat("Stamina", 100.f, 1.f);
    // Attached before Setup, which then passes the maximum and current value on to the bar.
    stats.stamina.StatDisplay = engine::Ref<Game::Character::CharacterStatDisplay>(bar);
    stats.stamina.Setup(20.f, 250.f);
    EXPECT_FLOAT_EQ(bar->max, 250.f);
    EXPECT_FLOAT_EQ(bar->current, 20.f);
    stats.stamina.Change(-5.f);
    stats.stamina.SetAmount(-5.f);
    EXPECT_EQ(bar->changes, std::vector<float>{-5.f});  // SetAmount redraws without OnChanged
    // 20 - 5 - 5: both calls reach the bar, though only Change reported its amount.
    EXPECT_FLOAT_EQ(bar->current, 10.f);

    bar->redraws = 0;
    auto* regen = engine::GameObject::Create("Regen")->AddComponent<Regenerator>();
    regen->stats = &stats;
    StepSeconds(3.0);
    EXPECT_GE(bar->redraws, 3);  // on the first regenerating step, then each second
    // The redraw due at 3 s may fall just inside or just outside the run, so three and four are
    // both accepted.
    EXPECT_LE(bar->redraws, 4);
    // The stat itself goes from 10 to about 13. The bar shows its last redraw, somewhere from 12
    // to 13.
    EXPECT_NEAR(bar->current, 12.f, 1.05f);  // redrawn values, at most a second behind
    regen->stats = nullptr;

    // The display takes the maximum first and the current value second, the reverse of
    // CharacterStat::Setup. 400 is then clamped to the kept 250.
    bar->Setup(0.f, 400.f);  // a maximum of 0 keeps 250
    EXPECT_FLOAT_EQ(bar->max, 250.f);
    EXPECT_FLOAT_EQ(bar->current, 250.f);
}

}  // namespace
