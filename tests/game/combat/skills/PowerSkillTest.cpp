// Power-skill areas among the arena's enemies on real physics: who a grab
// catches, the lift and the slam with its hit, the area blows, the release
// of caught enemies when a skill ends early, and contact hits on the dead.
#include "tests/game/combat/enemy/arena/ArenaFixture.h"

#include <algorithm>

#include "game/combat/skills/CombatSkill.h"

using arenatest::BreakableObject;
using arenatest::EnemyScript;
using arenatest::GameObject;
using arenatest::Vec3;
using Game::Combat::AttackType;
using Game::Combat::CombatSkill;

namespace {

int LastInt(const engine::Animator& a, const std::string& name) {
    int value = -1;
    for (const auto& r : a.records())
        if (r.call == "SetInteger" && r.name == name) value = int(r.value);
    return value;
}

// The arena enemy's parameters and the grab's "ChokeState".
std::shared_ptr<const engine::AnimatorController> ChokeFlags() {
    static auto c = engine::AnimatorController::Parse(
        R"({"parameters":[{"name":"Hit","type":"trigger"},{"name":"KnockDown","type":"trigger"},)"
        R"({"name":"Death","type":"trigger"},{"name":"DeathHigh","type":"trigger"},{"name":"AirPunch","type":"trigger"},)"
        R"({"name":"InputMagnitude","type":"float"},{"name":"StrafeDirection","type":"float"},)"
        R"({"name":"Strafe","type":"bool"},{"name":"ChokeState","type":"int"}],)"
        R"("layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})",
        "skill test");
    return c;
}

class PowerSkillTest : public arenatest::ArenaTest {
protected:
    EnemyScript* Shadowed(Vec3 at, int32_t health = 3) {
        EnemyScript* e = Enemy(at, health);
        e->animator->SetController(ChokeFlags());
        e->shadowEffect = engine::Ref<GameObject>(GameObject::Create("Shadow", &e->transform()));
        e->chockParticle = engine::Ref<GameObject>(GameObject::Create("Choke", &e->transform()));
        e->chockParticle->SetActive(false);
        return e;
    }
    CombatSkill* Area(AttackType kind, bool activate = true) {
        GameObject* g = GameObject::Create("Area");
        g->SetActive(false);
        auto* skill = g->AddComponent<CombatSkill>();
        skill->attackType = kind;
        skill->Activate = activate;
        skill->CanCameraShake = false;
        skill->Vibrate = false;
        g->SetActive(true);
        return skill;
    }
    bool Caught(const CombatSkill& s, const EnemyScript* e) const {
        return std::count_if(s.enemies.begin(), s.enemies.end(), [e](const auto& r) { return r.get() == e; }) == 1;
    }
    void Arena() {
        near1 = Shadowed({2.f, 0.f, 0.f});
        near2 = Shadowed({0.f, 0.f, 3.f});
        dead = Shadowed({-2.f, 0.f, 0.f});
        crate = Crate({0.f, 0.5f, -2.f});
        far = Shadowed({8.f, 0.f, 0.f});
        Step(2);
        dead->currentHealth = 0.f;
    }
    EnemyScript *near1 = nullptr, *near2 = nullptr, *dead = nullptr, *far = nullptr;
    BreakableObject* crate = nullptr;
};

TEST_F(PowerSkillTest, AGrabCatchesTheLivingInsideLiftsAndSlamsThem) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    grab->attackMultiplier = 2;
    ASSERT_EQ(grab->enemies.size(), 2u);
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_TRUE(Caught(*grab, e));
        EXPECT_FALSE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 1);
        EXPECT_FALSE(e->shadowEffect->activeSelf());
        EXPECT_TRUE(e->chockParticle->activeSelf());
    }
    EXPECT_TRUE(far->shadowEffect->activeSelf());
    const float y0 = near1->transform().position().y;

    grab->PullEnemiesUp(2.f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(near1->transform().position().y, y0 + 2.f);
    EXPECT_EQ(LastInt(*near1->animator.get(), "ChokeState"), 2);

    grab->SmashEnemies(0.5f);
    ASSERT_TRUE(StepWhile([&] { return !grab->enemies.empty(); }, 1.0));
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_NEAR(e->transform().position().y, y0 + 0.5f, 0.01f);
        EXPECT_TRUE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 0);
        EXPECT_FALSE(e->chockParticle->activeSelf());
        EXPECT_FLOAT_EQ(e->currentHealth, 1.f);  // hit once, by 2
    }
    EXPECT_FLOAT_EQ(far->currentHealth, 3.f);
}

TEST_F(PowerSkillTest, ASlamWhileRisingStopsTheLiftAndLandsOnTheStartHeight) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    const float y0 = near1->transform().position().y;
    grab->PullEnemiesUp(2.f);
    StepSeconds(0.2);
    EXPECT_GT(near1->transform().position().y, y0 + 0.5f);
    grab->SmashEnemies(0.5f);
    ASSERT_TRUE(StepWhile([&] { return !grab->enemies.empty(); }, 1.0));
    EXPECT_NEAR(near1->transform().position().y, y0 + 0.5f, 0.01f);
    EXPECT_EQ(LastInt(*near1->animator.get(), "ChokeState"), 0);
    EXPECT_FLOAT_EQ(near1->currentHealth, 2.f);
}

TEST_F(PowerSkillTest, AClapKnocksDownEveryLivingEnemyInReach) {
    Arena();
    near1->currentHealth = near2->currentHealth = 5.f;
    CombatSkill* clap = Area(AttackType::VenomSmasher);  // gathers only when it claps
    EXPECT_TRUE(clap->enemies.empty());
    clap->HulkClapSmash(3);
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_EQ(arenatest::ArenaTest::LastTrigger(*e->animator.get()), "KnockDown");
        EXPECT_FLOAT_EQ(e->currentHealth, 2.f);
        EXPECT_TRUE(e->enabled());
    }
    EXPECT_FLOAT_EQ(far->currentHealth, 3.f);
    EXPECT_FLOAT_EQ(dead->currentHealth, 0.f);
}

TEST_F(PowerSkillTest, ReleasingAnInterruptedGrabFreesEveryCaughtEnemy) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    grab->PullEnemiesUp(2.f);
    StepSeconds(0.2);
    grab->Release();
    StepSeconds(0.5);
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_TRUE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 0);
        EXPECT_FALSE(e->chockParticle->activeSelf());
    }
}

TEST_F(PowerSkillTest, ContactHitsSkipTheDead) {
    Arena();
    CombatSkill* touch = Area(AttackType::Smash, false);
    touch->OnParticleCollision(dead->gameObject());
    touch->OnTriggerEnter(*dead->GetComponent<engine::CharacterController>());
    EXPECT_FLOAT_EQ(dead->currentHealth, 0.f);
    EXPECT_TRUE(arenatest::ArenaTest::Triggers(*dead->animator.get()).empty());
    touch->OnParticleCollision(near1->gameObject());
    EXPECT_FLOAT_EQ(near1->currentHealth, 2.f);
    // An area that gathers ignores touches.
    CombatSkill* area = Area(AttackType::Smash);
    area->OnTriggerEnter(*near2->GetComponent<engine::CharacterController>());
    EXPECT_FLOAT_EQ(near2->currentHealth, 3.f);
}

}  // namespace
