// Damage as every source deals it: the defence table, the order of the
// hit's steps and events, death once per life, immortality and Die().
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/EntityManager.h"
#include "game/missions/GameEventManager.h"
#include "tests/support/Headless.h"

using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Combat::EntityManager;
using Game::GlobalComponent::Qwest::GameEventManager;

namespace {

// Writes its hit effect into the shared trace.
class TracedEntity : public HitEntity {
public:
    // Left null for entities whose order of steps is not of interest; the effects counter works
    // either way.
    std::vector<std::string>* trace = nullptr;
    int effects = 0;
    void SpecifficEffect(engine::Vec3 hitPos) override {
        ++effects;
        if (trace) trace->push_back("effect");
        // Passes on to the base, so the traced entity still behaves like a plain HitEntity.
        HitEntity::SpecifficEffect(hitPos);
    }
};

class HitEntityTest : public test::HeadlessTest {
protected:
    // The entity registry is a singleton that outlasts a single test, so it is reset on both
    // sides; otherwise the dead and the enemies of one test would show up in the next.
    void SetUp() override {
        HeadlessTest::SetUp();
        EntityManager::ResetInstance();
    }
    void TearDown() override {
        EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }
    // Health.Max has to be set before Initialization, which fills the current health from it:
    // Make(40.f) gives an entity with 40 of 40.
    TracedEntity* Make(float health = 100.f) {
        auto* e = engine::GameObject::Create("Victim")->AddComponent<TracedEntity>();
        e->Health.Max = health;
        e->Initialization(true);
        return e;
    }
    // Records the kill events the dispatcher is told about.
    struct KillRecorder final : Game::GlobalComponent::Qwest::IEvent {
        // Keeps the victim and the killer as engine references instead of the raw pointers that
        // the event passes.
        struct NpcKill {
            engine::Vec3 position;
            Faction faction = Faction::NoneFaction;
            engine::Ref<Game::Character::HitEntity> victim;
            engine::Ref<Game::Character::HitEntity> killer;
        };
        std::vector<NpcKill> kills;
        void NpcKilledEvent(engine::Vec3 position, Faction faction, Game::Character::HitEntity* victim,
                            Game::Character::HitEntity* killer) override {
            kills.push_back({position, faction, victim, killer});
        }
    };
    // Creates the event manager on first use, so only tests that ask for kill events have one.
    // Call it before the blow that is to be recorded.
    KillRecorder& Events() {
        if (!events_) {
            events_ = engine::GameObject::Create("Events")->AddComponent<GameEventManager>();
            events_->Event = recorder_;
        }
        return *recorder_;
    }

private:
    GameEventManager* events_ = nullptr;
    // Shared between the fixture and the manager's Event field, so the recorded kills stay
    // readable through the fixture.
    std::shared_ptr<KillRecorder> recorder_ = std::make_shared<KillRecorder>();
};

// One row of the table: arrange sets up the protection, then a single hit of the given type,
// piercing and damage must cost exactly taken.
struct DefenceCase {
    const char* name;
    std::function<void(Game::Character::Defence&)> arrange;
    DamageType type;
    float piercing;
    float damage;
    float taken;
};

class DefenceTable : public HitEntityTest, public testing::WithParamInterface<DefenceCase> {};

// The damage taken is damage * (1 - protection), where piercing is first subtracted from the
// protection and the result is not allowed below 0. With 0.3 protection a hit of 100 costs 70;
// with 0.5 piercing the difference of -0.2 counts as 0 and the hit costs 100, not 120.
TEST_P(DefenceTable, TakesTheDamageLeftByTheProtection) {
    const DefenceCase& c = GetParam();
    // 1000 health keeps the victim alive in each case, so the health lost is not cut short at
    // zero.
    TracedEntity* e = Make(1000.f);
    c.arrange(e->Defence);
    e->OnHit(c.type, nullptr, c.damage, {}, {}, c.piercing);
    EXPECT_FLOAT_EQ(e->LastDamage, c.taken);
    EXPECT_FLOAT_EQ(e->Health.Current, 1000.f - c.taken);
}

// The case names double as test names and so must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefenceTable,
    testing::Values(
        DefenceCase{"Bullet", [](auto& d) { d.SetValue(DamageType::Bullet, 0.3f); }, DamageType::Bullet, 0.f, 100.f, 70.f},
        DefenceCase{"PiercingNeverBelowZero", [](auto& d) { d.SetValue(DamageType::Bullet, 0.3f); }, DamageType::Bullet,
                    0.5f, 100.f, 100.f},
        DefenceCase{"OtherKindUnprotected", [](auto& d) { d.SetValue(DamageType::Bullet, 0.3f); },
                    DamageType::MeleeHit, 0.f, 100.f, 100.f},
        DefenceCase{"ClampedToFullProtection", [](auto& d) { d.SetValue(DamageType::Explosion, 1.7f); },
                    DamageType::Explosion, 0.f, 100.f, 0.f},
        DefenceCase{"LaterEntryOfAKindCounts",
                    [](auto& d) {
                        // The list is written directly because SetValue would overwrite the
                        // existing Bullet entry instead of adding a second. The later 0.6 wins,
                        // leaving 40 of 100.
                        d.defencePrimitives = {{DamageType::Bullet, 0.2f}, {DamageType::Bullet, 0.6f}};
                    },
                    DamageType::Bullet, 0.f, 100.f, 40.f}),
    [](const auto& info) { return std::string(info.param.name); });

// Duplicates of a kind are treated unevenly: SetValue writes the first entry, while GetValue
// answers with the last. Setting 0.1 here therefore changes the first entry and GetValue still
// returns 0.6.
TEST_F(HitEntityTest, DefenceWritesTheFirstEntryOfAKindAndCopiesInOrder) {
    Game::Character::Defence d;
    d.defencePrimitives = {{DamageType::Bullet, 0.2f}, {DamageType::Bullet, 0.6f}};
    d.SetValue(DamageType::Bullet, 0.1f);
    EXPECT_FLOAT_EQ(d.defencePrimitives[0].DefenceMultiplier, 0.1f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.6f);
    // A kind without an entry has no protection, and a value above 1 is clamped when it is stored.
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Water), 0.f);
    d.SetValue(DamageType::Explosion, 1.7f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Explosion), 1.f);

    // Set goes through the source entries one after the other: Bullet 0.1, then Bullet 0.6 over
    // it, then Explosion 1. Three entries become two, and GetValue gives the same answers as
    // before.
    Game::Character::Defence copy;
    copy.Set(d);
    ASSERT_EQ(copy.defencePrimitives.size(), 2u);  // the second Bullet entry overwrote the first
    EXPECT_FLOAT_EQ(copy.GetValue(DamageType::Bullet), 0.6f);
    EXPECT_FLOAT_EQ(copy.GetValue(DamageType::Explosion), 1.f);
}

// The check must come before anything is stored. The first, valid hit leaves known values, 80
// health and a last damage of 20, against which any trace of a bad one would show.
TEST_F(HitEntityTest, NonFiniteDamageChangesNothingAndLogs) {
    TracedEntity* e = Make();
    e->OnHit(DamageType::Bullet, nullptr, 20.f, {}, {}, 0.f);
    int hits = 0;
    // Listens only after the valid hit, so the counter covers the bad values alone.
    e->OnHitEvent.Listen([&](HitEntity*) { ++hits; });
    engine::Log::ClearCapture();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        e->OnHit(DamageType::Bullet, nullptr, bad, {}, {}, 0.f);
    }
    EXPECT_FLOAT_EQ(e->Health.Current, 80.f);
    EXPECT_FLOAT_EQ(e->LastDamage, 20.f);
    EXPECT_FALSE(e->Dead);
    EXPECT_EQ(hits, 0);
    // One warning for each of the three rejected values.
    EXPECT_EQ(engine::Log::CountContaining("non-finite", engine::LogLevel::Warning), 3);
}

// The listeners do not just log their turn; they look at the registry and the recorded kills at
// that moment and write a different word if the surrounding steps came in another order. The
// single trace comparison thus checks both sequences.
TEST_F(HitEntityTest, AKillingBlowRunsItsStepsInOrderAndOnce) {
    std::vector<std::string> trace;
    KillRecorder& events = Events();
    TracedEntity* e = Make(10.f);
    e->Faction = Faction::Gang;
    e->transform().SetPosition({3.f, 0.f, 4.f});
    TracedEntity* killer = Make();
    e->trace = &trace;
    // At this point the victim must not yet be registered as killed.
    e->OnHitEvent.Listen([&](HitEntity* by) {
        trace.push_back(EntityManager::Instance().EntityWasKilled(e) ? "hit-after-death" : "hit");
        EXPECT_EQ(by, killer);
    });
    // By now the registry knows of the death, but the kill event has not been sent.
    e->DiedEvent.Listen([&] {
        trace.push_back(EntityManager::Instance().EntityWasKilled(e) ? "died" : "died-before-registry");
        EXPECT_TRUE(events.kills.empty());
    });
    // The kill event comes before this one. The amount is the full 15 of the hit, not the 10
    // health that was left to lose.
    e->DamageEvent.Listen([&](float damage, HitEntity*) {
        trace.push_back(events.kills.size() == 1 ? "damage" : "damage-before-kill-event");
        EXPECT_FLOAT_EQ(damage, 15.f);
    });

    e->OnHit(DamageType::Bullet, killer, 15.f, {}, {}, 0.f);
    // Health stops at 0 instead of going to -5.
    EXPECT_FLOAT_EQ(e->Health.Current, 0.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"hit", "died", "damage", "effect"}));
    ASSERT_EQ(events.kills.size(), 1u);
    EXPECT_EQ(events.kills[0].faction, Faction::Gang);
    EXPECT_EQ(events.kills[0].victim.get(), e);
    EXPECT_EQ(events.kills[0].killer.get(), killer);
    EXPECT_FLOAT_EQ(events.kills[0].position.x, 3.f);
    // Death also takes the entity out of the manager's set of enemies.
    EXPECT_FALSE(EntityManager::Instance().enemies.contains(engine::Ref<HitEntity>(e)));

    // Neither a further hit nor a direct OnDie does anything to a dead entity: no event, no
    // effect, and the record of the last hit still names the killing blow and its owner.
    e->OnHit(DamageType::MeleeHit, nullptr, 5.f, {}, {}, 0.f);
    e->OnDie(DamageType::Instant);
    EXPECT_EQ(trace.size(), 4u);
    EXPECT_EQ(events.kills.size(), 1u);
    EXPECT_EQ(e->LastDamageType, DamageType::Bullet);
    EXPECT_EQ(e->LastHitOwner.get(), killer);
}

// Initialization clears the listeners of DiedEvent but keeps those of ResurrectedEvent. The first
// listener therefore misses the death, while the second, added at the same time, still hears the
// revival at the end.
TEST_F(HitEntityTest, InitializationDropsDeathListenersAndResurrectOnlyRevivesTheDead) {
    TracedEntity* e = Make(40.f);
    int died = 0, resurrected = 0;
    e->DiedEvent.Listen([&] { ++died; });
    e->ResurrectedEvent.Listen([&] { ++resurrected; });
    e->Initialization(true);
    e->Die();
    EXPECT_EQ(died, 0);

    // Resurrect on a living entity must not act as a heal: its health stays at 30 of 40 and no
    // event is raised.
    TracedEntity* living = Make(40.f);
    living->ResurrectedEvent.Listen([&] { ++resurrected; });
    living->OnHit(DamageType::Bullet, nullptr, 10.f, {}, {}, 0.f);
    living->Resurrect();
    EXPECT_FLOAT_EQ(living->Health.Current, 30.f);
    EXPECT_EQ(resurrected, 0);

    ASSERT_TRUE(EntityManager::Instance().EntityWasKilled(e));
    // Revival undoes each effect of the death: the dead flag, the health, the entry among the
    // killed and the missing place among the enemies.
    e->Resurrect();
    EXPECT_FALSE(e->Dead);
    EXPECT_FLOAT_EQ(e->Health.Current, 40.f);
    EXPECT_FALSE(EntityManager::Instance().EntityWasKilled(e));
    EXPECT_TRUE(EntityManager::Instance().enemies.contains(engine::Ref<HitEntity>(e)));
    EXPECT_EQ(resurrected, 1);
}

// The hit is recorded before immortality is considered, so LastDamage and LastHitVector change
// while health stays full. None of the three events is raised, yet the hit effect still runs once.
TEST_F(HitEntityTest, AnImmortalEntityRecordsTheHitAndShowsItsEffectOnly) {
    TracedEntity* e = Make();
    e->Immortal = true;
    int events = 0;
    e->OnHitEvent.Listen([&](HitEntity*) { ++events; });
    e->DamageEvent.Listen([&](float, HitEntity*) { ++events; });
    e->DiedEvent.Listen([&] { ++events; });
    e->OnHit(DamageType::Bullet, nullptr, 50.f, {}, {1.f, 0.f, 0.f}, 0.f);
    EXPECT_FLOAT_EQ(e->LastDamage, 50.f);
    EXPECT_FLOAT_EQ(e->LastHitVector.x, 1.f);
    EXPECT_FLOAT_EQ(e->Health.Current, 100.f);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(e->effects, 1);
}

// Die has to get past the entity's own protection. As an ordinary hit of 40 it would cost only 40
// * 0.4 = 16 and leave the entity alive with 24.
TEST_F(HitEntityTest, DieKillsWhateverTheInstantDefence) {
    TracedEntity* e = Make(40.f);
    e->Defence.SetValue(DamageType::Instant, 0.6f);
    TracedEntity* killer = Make();
    e->Die(killer);
    EXPECT_TRUE(e->IsDead());
    EXPECT_FLOAT_EQ(e->Health.Current, 0.f);
    EXPECT_EQ(e->LastHitOwner.get(), killer);
    // An ordinary Instant hit still meets the defence.
    TracedEntity* other = Make(40.f);
    other->Defence.SetValue(DamageType::Instant, 0.6f);
    other->OnHit(DamageType::Instant, nullptr, 80.f, {}, {}, 0.f);
    // 80 * (1 - 0.6) = 32 is taken, which leaves 40 - 32 = 8.
    EXPECT_FLOAT_EQ(other->Health.Current, 8.f);
}

// The return value is false whether or not anything was healed, so callers cannot tell from it.
// Healing stops at the maximum, 70 + 50 giving 100, and a dead entity stays at 0.
TEST_F(HitEntityTest, HealthPickUpHealsTheHurtAndAnswersFalse) {
    TracedEntity* e = Make();
    e->OnHit(DamageType::Bullet, nullptr, 30.f, {}, {}, 0.f);
    EXPECT_FALSE(e->OnHealthPickUp(50.f));
    EXPECT_FLOAT_EQ(e->Health.Current, 100.f);
    e->Die();
    EXPECT_FALSE(e->OnHealthPickUp(50.f));
    EXPECT_FLOAT_EQ(e->Health.Current, 0.f);
}

}  // namespace
