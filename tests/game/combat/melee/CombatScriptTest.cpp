// The hero's melee controller against real enemies on a flat floor: the
// attack chain by distance, target locking, the final blow and its hold on
// time, the counter, the hit counter and the slow motions.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/missions/QwestCompletePanel.h"
#include "tests/game/combat/enemy/arena/ArenaFixture.h"

using namespace arenatest;
using engine::Time;

namespace {

// Each test sets up an arena through the fixture, calls the hero's CombatScript directly, advances
// frames with the Step helpers and then reads back animator triggers, public fields and the clock.
// Most tests run a frame after spawning enemies and then switch the group off, so that the hero's
// own calls drive the scene. Attack windows are measured on game time. Holds and ramps of the time
// scale are measured on real time, because the two clocks run apart while the scale is not 1. The
// base time scale and the fixed step are engine-wide state that several tests change and expect to
// find restored.
class CombatScriptTest : public ArenaTest {
protected:
    // Presses once with the hero at the origin and `target` put back `distance`
    // ahead, then waits out the window and the dash.
    void PressAt(EnemyScript& target, float distance) {
        // The dash of an earlier press leaves the hero beside its target, so both are put back or
        // the next press would measure another distance. startPos is moved along with the position
        // so that the two agree.
        hero->transform().SetPosition(Vec3::zero());
        target.transform().SetPosition({0.f, 0.f, distance});
        target.startPos = target.transform().position();
        hero->AttackCheck();
        // A fatal failure here returns from this helper, not from the test that called it.
        ASSERT_TRUE(hero->isAttackingEnemy);
        const double pressed = Time::timeAsDouble();
        StepWhile([&] { return hero->isAttackingEnemy; }, 3.0);
        window = static_cast<float>(Time::timeAsDouble() - pressed);
        StepWhile([] { return true; }, 0.3);  // the dash (0.65 s) is over
    }
    // Game seconds from the latest press until isAttackingEnemy fell, accurate to about a frame.
    // The far case compares it with kGroundPunchWindow.
    float window = 0.f;
};

// The length of `triggers` also sets how many presses the test makes, one for each expected name.
struct ChainCase {
    float distance;
    std::vector<std::string> triggers;
    // The expected amplitudeGain after a press. It equals the distance at 10 and 35, but is 3 at
    // distance 2.
    float gain;
};

class AttackChain : public CombatScriptTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(AttackChain, PlaysTheChainByDistance) {
    EnemyScript* enemy = Enemy({0.f, 0.f, GetParam().distance});
    Step();
    group->SetEnabled(false);  // no enemy is sent to attack meanwhile
    // The names are gathered and compared as one list, so a failure prints the whole sequence and
    // shows where it slipped.
    std::vector<std::string> played;
    for (size_t i = 0; i < GetParam().triggers.size(); ++i) {
        // Without this, a press that played nothing would pass off the previous press's trigger as
        // its own.
        HeroAnim().ClearRecords();
        PressAt(*enemy, GetParam().distance);
        played.push_back(LastTrigger(HeroAnim()));
        // Below kFarDistance a press locks the enemy and dashes to about 0.95 from it. From there
        // on the hero strikes where it stands, locks nobody and must not move at all, which is why
        // that branch compares the position exactly.
        if (GetParam().distance < CombatScript::kFarDistance) {
            EXPECT_NEAR(Vec3::Distance(hero->transform().position(), enemy->transform().position()), 0.95f, 0.05f)
                << "press " << i;
            EXPECT_EQ(hero->lockedTarget.get(), enemy);
        } else {
            EXPECT_NEAR(window, CombatScript::kGroundPunchWindow, 0.03f);
            EXPECT_EQ(hero->lockedTarget.get(), nullptr);
            EXPECT_EQ(hero->transform().position(), Vec3::zero());
        }
        EXPECT_FLOAT_EQ(hero->impulseSource.get()->amplitudeGain, GetParam().gain);
    }
    EXPECT_EQ(played, GetParam().triggers);
}

// The lists run past the end of the chain to show the wrap. At distance 2 the fifth press plays
// AirKick3 again like the first, and at 10 the fifth is ZombieSlap again, so four presses make a
// round. At 35 the chain position makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Distances, AttackChain,
    testing::Values(ChainCase{2.f,
                              {"AirKick3", "DualPunch", "ZombieSlap", "AirKick3", "AirKick3", "DualPunch", "ZombieSlap"},
                              3.f},
                    ChainCase{10.f, {"ZombieSlap", "AirPunch", "AirPunch", "AirPunch", "ZombieSlap"}, 10.f},
                    ChainCase{35.f, {"GroundPunch", "GroundPunch"}, 35.f}));

TEST_F(CombatScriptTest, WithoutLivingEnemiesAPressPlaysTheChainInPlace) {
    // No group at all, then a group whose only enemy is dead.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            EnemyScript* dead = Enemy({0.f, 0.f, 2.f}, 1);
            Step();
            dead->damageMultiplier = 0;
            // The hit is delivered straight to the enemy, not through a press, so the hero's chain
            // has not moved when the presses below begin.
            dead->OnPlayerHit(dead);
            hero->enemyManager = engine::Ref<EnemyManager>(group);
        }
        // An arbitrary value that no distance here would produce. Finding it unchanged after the
        // presses proves that a press without a target leaves the gain alone.
        hero->impulseSource.get()->amplitudeGain = 7.f;
        for (const char* expected : {"AirKick3", "DualPunch"}) {
            HeroAnim().ClearRecords();
            hero->transform().SetPosition(Vec3::zero());
            hero->AttackCheck();
            EXPECT_EQ(LastTrigger(HeroAnim()), expected);
            // Read before a frame runs, so the cooldown still has the full value listed for the
            // attack just chosen.
            EXPECT_FLOAT_EQ(hero->attackCooldown, hero->attacksCoolDown[static_cast<size_t>(hero->attackNumber)]);
            StepWhile([&] { return hero->isAttackingEnemy; }, 3.0);
            EXPECT_EQ(hero->transform().position(), Vec3::zero());
        }
        EXPECT_FLOAT_EQ(hero->impulseSource.get()->amplitudeGain, 7.f);
        // Puts the chain back to its start, so the second round expects AirKick3 and DualPunch
        // again.
        hero->animationCount = 0;
    }
}

TEST_F(CombatScriptTest, KeepsTheLockedTargetForOneMorePressThenTakesAnother) {
    EnemyScript* a = Enemy({-1.f, 0.f, 2.f});
    Enemy({0.f, 0.f, 2.f});
    Enemy({1.f, 0.f, 2.f});
    Step();
    group->SetEnabled(false);
    EnemyScript* previous = nullptr;
    // Each cycle presses twice: the first press picks a target, the second must keep it, and the
    // next cycle's first press must pick someone else. Six cycles give five such changes to
    // compare, as the first has no predecessor.
    for (int cycle = 0; cycle < 6; ++cycle) {
        hero->transform().SetPosition(Vec3::zero());
        hero->AttackCheck();
        EnemyScript* first = hero->lockedTarget.get();
        ASSERT_NE(first, nullptr);
        if (previous) {
            EXPECT_NE(first, previous) << "cycle " << cycle;
        }
        StepWhile([&] { return hero->isAttackingEnemy; }, 3.0);
        // The first press dashed towards its target. Going back to the origin keeps the second
        // press from favouring that enemy merely because it is now closest.
        hero->transform().SetPosition(Vec3::zero());
        hero->AttackCheck();
        EXPECT_EQ(hero->lockedTarget.get(), first) << "cycle " << cycle;
        StepWhile([&] { return hero->isAttackingEnemy; }, 3.0);
        previous = first;
    }
    (void)a;
}

TEST_F(CombatScriptTest, RefusesAShortChainAtWakeAndPlaysNothing) {
    GameObject* other = GameObject::Create("ShortHero");
    // The object stays inactive while its fields are filled, because the chain is checked on
    // activation and would otherwise be judged before the three attacks are set.
    other->SetActive(false);
    auto* anim = other->AddComponent<engine::Animator>();
    anim->SetController(HeroFlags());
    // Recording must be on, or the empty trigger list below would prove nothing.
    anim->SetRecording(true);
    auto* combat = other->AddComponent<CombatScript>();
    combat->attacks = {"AirPunch", "AirKick3", "DualPunch"};
    combat->attacksCoolDown = {0.7f, 0.7f, 0.5f};
    engine::Log::ClearCapture();
    other->SetActive(true);
    EXPECT_EQ(engine::Log::CountContaining("attack chain", engine::LogLevel::Error), 1);
    combat->AttackCheck();
    // Attack is also called directly, so the refusal has to hold without AttackCheck in front of
    // it.
    combat->Attack(nullptr, 0.f);
    EXPECT_TRUE(Triggers(*anim).empty());
    EXPECT_FALSE(combat->isAttackingEnemy);
}

// ---- the final blow ----

class FinalBlow : public CombatScriptTest {
protected:
    // Builds the scene for a last hit: one enemy with health 1, two metres ahead. The camera rig
    // starts inactive, so its active flag later tells whether the blow switched it on.
    EnemyScript* Last() {
        EnemyScript* last = Enemy({0.f, 0.f, 2.f}, 1);
        Step();
        group->SetEnabled(false);
        GameObject* rig = GameObject::Create("LastHitCamera");
        rig->SetActive(false);
        hero->lastHitCamera = engine::Ref<GameObject>(rig);
        hero->transform().SetPosition(Vec3::zero());
        return last;
    }
    double RealNow() const { return Time::realtimeAsDouble(); }
};

TEST_F(FinalBlow, HoldsHalfSpeedForTwoRealSecondsUnderItsCamera) {
    Last();
    hero->AttackCheck();
    ASSERT_TRUE(hero->isLastHit());
    EXPECT_EQ(LastTrigger(HeroAnim()), "AirPunch");
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), CombatScript::kFinalBlowTimeScale);
    EXPECT_TRUE(hero->lastHitCamera.get()->activeSelf());
    // The checks come in pairs around each deadline: 1.95 and 2.05 around the end of the 2 s hold,
    // then 2.45 and 2.6 around the close of the window at 2.5 real seconds.
    const double start = RealNow();
    while (RealNow() - start < 1.95) Step();
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 0.5f);
    while (RealNow() - start < 2.05) Step();
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 1.f);
    EXPECT_FALSE(hero->lastHitCamera.get()->activeSelf());
    // 1 s of game time passed at 0.5, so the 1.5 s window closes 0.5 s later.
    EXPECT_TRUE(hero->isAttackingEnemy);
    while (RealNow() - start < 2.45) Step();
    EXPECT_TRUE(hero->isAttackingEnemy);
    while (RealNow() - start < 2.6) Step();
    EXPECT_FALSE(hero->isAttackingEnemy);
}

TEST_F(FinalBlow, KeepsItsCameraHiddenInAnArenaLevel) {
    Last();
    GameObject* panelObject = GameObject::Create("ResultPanel");
    auto* panel = panelObject->AddComponent<Game::GlobalComponent::Qwest::QwestCompletePanel>();
    auto* level = panelObject->AddComponent<ModesAndLevelsManager>();
    level->Type = LevelType::Arena;
    panel->CurrentActiveMissionModesAndLevelsManager = engine::Ref<ModesAndLevelsManager>(level);
    hero->AttackCheck();
    // The slowdown still happens, which shows that the blow was recognised and that just its
    // camera was held back.
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 0.5f);
    EXPECT_FALSE(hero->lastHitCamera.get()->activeSelf());
}

TEST_F(FinalBlow, APauseTakenDuringTheBlowStillHoldsAfterIt) {
    Last();
    hero->AttackCheck();
    // Ten frames put the pause inside the hold, after the blow has slowed time.
    Step(10);
    engine::TimeScaleRequest pause = engine::TimeScale::Pause();
    const double start = RealNow();
    while (RealNow() - start < 2.5) Step();
    // The blow gives back the base scale while the pause request keeps the effective scale at 0.
    // The hold has to run on real time for this, since paused game time would never reach its end.
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 1.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    pause.Release();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

// ---- the counter ----

TEST_F(CombatScriptTest, CountersAnEnemyInItsWarningWithADodgeAndARiposte) {
    EnemyScript* near = Enemy({0.f, 0.f, 1.5f});
    Step();
    group->SetEnabled(false);
    // The warning is raised by hand because the disabled group sends nobody to attack.
    near->PrepareAttack(true);
    hero->CounterCheck();
    EXPECT_EQ(LastTrigger(HeroAnim()), "Dodge");
    EXPECT_FALSE(near->isPreparingAttack);
    EXPECT_TRUE(hero->isCountering);
    EXPECT_EQ(hero->lockedTarget.get(), near);
    StepWhile([&] { return hero->isCountering; }, 1.0);
    // This reads the absolute clock: one frame ran before the counter, then the dodge took 0.2 s.
    EXPECT_NEAR(Time::timeAsDouble(), 0.2 + frameDelta, 0.05);
    EXPECT_NE(LastTrigger(HeroAnim()), "Dodge");  // the riposte
    EXPECT_TRUE(hero->isAttackingEnemy);
    // Its punch lands nothing now.
    const float health = hero->GetComponent<Game::Character::HitEntity>()->Health.Current;
    near->HitEvent();
    EXPECT_FLOAT_EQ(hero->GetComponent<Game::Character::HitEntity>()->Health.Current, health);
}

TEST_F(CombatScriptTest, ACounterOnAFarEnemyOrWithNoneWarningAttacks) {
    EnemyScript* far = Enemy({0.f, 0.f, 5.f});
    Step();
    group->SetEnabled(false);
    // The enemy is warning just as in the test above, but at 5 m instead of 1.5 m it is out of the
    // counter's reach, so the press becomes an attack.
    far->PrepareAttack(true);
    hero->CounterCheck();
    EXPECT_EQ(LastTrigger(HeroAnim()), "ZombieSlap");  // from 3 m on, after chain position 1
    EXPECT_FALSE(hero->isCountering);
    StepWhile([&] { return hero->isAttackingEnemy; }, 3.0);

    // None warning: the press is an attack (gated by the body, which this hero lacks).
    HeroAnim().ClearRecords();
    hero->CounterCheck();
    EXPECT_TRUE(Triggers(HeroAnim()).empty());
}

TEST_F(CombatScriptTest, TheCounterTargetOfAnEmptyGroupIsNone) {
    // A group without members is a different case from having no group: the search runs and must
    // come back with null.
    hero->enemyManager = engine::Ref<EnemyManager>(group);
    EXPECT_EQ(hero->ClosestCounterEnemy(), nullptr);
}

// ---- the hit counter ----

TEST_F(CombatScriptTest, CountsHitsLessThanThreeSecondsApart) {
    EnemyScript* enemy = Enemy({0.f, 0.f, 2.f}, 100);
    Step();
    group->SetEnabled(false);
    // HitEvent is called without a press, so the lock that a press would have made is set here.
    hero->lockedTarget = engine::Ref<EnemyScript>(enemy);
    hero->Invoke("SkillEnd", 1.f);  // a pending skill end survives the counter
    const engine::Text& counter = *pm->damageCounterText.get();
    // The limit runs from the latest hit, not the first: the hit at 5.0 comes 2.5 s after its
    // predecessor and counts as the third. The one at 8.1 comes 3.1 s later and starts again at 1.
    const std::pair<double, const char*> hits[] = {{0.0, "1 连击"}, {2.5, "2 连击"}, {5.0, "3 连击"}, {8.1, "1 连击"}};
    const double start = Time::timeAsDouble();
    for (const auto& [at, text] : hits) {
        while (Time::timeAsDouble() - start < at) Step();
        hero->HitEvent();
        EXPECT_EQ(counter.text, text) << at;
        EXPECT_TRUE(counter.gameObject().activeSelf());
    }
    EXPECT_EQ(hero->skillEndCalls, 1);
    StepSeconds(3.1);
    EXPECT_FALSE(counter.gameObject().activeSelf());
}

// ---- slow motion ----

struct SlowCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool newVariant;
    // The length of the ramp back to full speed after the hold. At 0 the scale returns at once.
    float timeToStay;
    double hold;  // s of real time
};

class SlowMotion : public CombatScriptTest, public testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotion, HoldsThenRampsBack) {
    Enemy({0.f, 0.f, 5.f});
    Step();
    group->SetEnabled(false);
    const double start = Time::realtimeAsDouble();
    if (GetParam().newVariant) hero->NewSlowMotionAnimationEvent(GetParam().timeToStay);
    else hero->SlowMotionAnimationEvent(GetParam().timeToStay);
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 0.1f);
    // The fixed step shrinks with the scale, 0.01 * 0.1, so physics keeps its rate of steps per
    // real second.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.001f);
    // Times count from the start of the slow motion, not from the previous call, so frame
    // overshoot does not add up.
    auto runTo = [&](double t) {
        while (Time::realtimeAsDouble() - start < t) Step();
    };
    runTo(GetParam().hold - 0.05);
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 0.1f);
    if (GetParam().timeToStay > 0.f) {
        runTo(GetParam().hold + GetParam().timeToStay / 2 + 0.01);
        // Halfway up a straight ramp from 0.1 to 1 the scale is 0.1 + 0.9 / 2 = 0.55. The plain
        // case reads it 0.71 s after the start.
        EXPECT_NEAR(Time::baseTimeScale(), 0.55f, 0.03f);
    }
    runTo(GetParam().hold + GetParam().timeToStay + 0.05);
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 1.f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Variants, SlowMotion,
                         testing::Values(SlowCase{"Plain", false, 1.f, 0.2}, SlowCase{"New", true, 1.f, 1.0},
                                         SlowCase{"NoStay", false, 0.f, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatScriptTest, OverlappingSlowMotionsRestoreWhatWasBeforeTheFirst) {
    Enemy({0.f, 0.f, 5.f});
    Step();
    group->SetEnabled(false);
    // Differs from the 0.01 the other tests see, so restoring a fixed default instead of the saved
    // value would fail.
    Time::SetFixedDeltaTime(0.02f);
    Step();
    hero->SlowMotionAnimationEvent(1.f);
    StepSeconds(0.005);  // a few frames at 0.1
    const double start = Time::realtimeAsDouble();
    while (Time::realtimeAsDouble() - start < 0.5) Step();
    // The second starts while scale and fixed step are still slowed. If it saved those as the
    // values to restore, time would stay slow afterwards. It holds until about 0.7 and ramps until
    // about 1.7, so the checks at 1.0 and 2.0 fall during and after it.
    hero->SlowMotionAnimationEvent(1.f);
    while (Time::realtimeAsDouble() - start < 1.0) Step();
    EXPECT_LT(Time::baseTimeScale(), 1.f);  // the first has ended; the second still ramps
    while (Time::realtimeAsDouble() - start < 2.0) Step();
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 1.f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(CombatScriptTest, TheTimeScaleRampReachesItsGoalInOneRealSecond) {
    hero->SetTimeScale(0.5f);
    const double start = Time::realtimeAsDouble();
    while (Time::realtimeAsDouble() - start < 0.5) Step();
    // The ramp is linear in real time: half a second takes the scale from 1 halfway to 0.5, which
    // is 0.75.
    EXPECT_NEAR(Time::baseTimeScale(), 0.75f, 0.03f);
    while (Time::realtimeAsDouble() - start < 1.05) Step();
    EXPECT_FLOAT_EQ(Time::baseTimeScale(), 0.5f);
}

}  // namespace
