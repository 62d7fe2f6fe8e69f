// Melee swings on real physics: the hero's kinematic body carries a bat on
// its hand, each swing a trigger box in front of him; victims are static
// boxes. Covers the swing timing at the player's attack speed, the
// once-per-swing rule, stand-ins for body pieces and ragdoll bones,
// friends, overlapping swings and the robots' health.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/factions/FactionsManager.h"
#include "tests/game/combat/weapons/WeaponFixture.h"

namespace weapontest {
namespace {

using Game::Character::MeleeAttackState;
using Game::Weapons::MeleeAnim;
using Game::Weapons::MeleeDamageRobot;
using Game::Weapons::MeleeDamageTrigger;

// Swings a bat through real trigger contacts and counts who was hurt. The set-up hangs the bat
// under the hero's hand, and its damage event feeds one shared list of victims that the tests
// count. Swings and stats have to be in place before the first step, because the bat scales its
// timing from them when it starts; `Ready` then runs that step, initialises the bat and waits out
// the opening cool-down. After that a test calls `MeleeAttack`, steps game time past the swing and
// reads the list, the trigger's open state or the robot's health.
class MeleeWeaponTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        // Kinematic, so gravity and contacts leave the hero where the test put him while the
        // triggers below his hand still belong to a moving body.
        auto* body = hero->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        NewBat();
    }
    // Repoints `bat` at a new weapon with unscaled values. The timing table calls it again for
    // each case, so that one case's scaled delay can't become the next one's base.
    void NewBat() {
        bat = engine::GameObject::Create("Bat", &hand->transform())->AddComponent<MeleeWeapon>();
        bat->Damage = kBatDamage;
        bat->AttackDelay = 1.f;
        bat->WeaponDamageType = Game::Character::DamageType::MeleeHit;
        bat->InflictDamageEvent.Listen([this](Weapon*, HitEntity*, HitEntity* victim, engine::Vec3, engine::Vec3 v, float) {
            hits.push_back(victim);
            lastVector = v;
        });
    }
    // A swing for `state` whose trigger box sits `reach` m in front of the hero.
    MeleeDamageTrigger* AddSwing(MeleeAttackState state, float length, float reach = 1.f) {
        engine::GameObject* g = engine::GameObject::Create("Swing", &bat->transform());
        g->transform().SetLocalPosition({0.f, 0.f, reach});
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize({0.6f, 0.6f, 0.6f});
        box->SetIsTrigger(true);
        auto* t = g->AddComponent<MeleeDamageTrigger>();
        // The length given here is the base value for an attack speed of 1. The bat divides it by
        // the speed at its start, so a swing has to be added before the first step.
        bat->MeleeAnimations.push_back(MeleeAnim{state, engine::Ref<MeleeDamageTrigger>(t), length});
        return t;
    }
    // Starts the bat (its upgrades) and puts it in hand.
    void Ready() {
        Step();
        bat->Init();
        StepSeconds(1.5);  // past the cool-down the game starts with
    }
    // The box gets no rigidbody here, so the victim stays put. At z = 1 its 0.4 m depth covers 0.8
    // to 1.2, well inside a default swing's 0.7 to 1.3.
    HitEntity* BoxVictim(engine::Vec3 at, Faction faction = Faction::Civilian) {
        HitEntity* v = Victim(at, faction);
        v->gameObject().AddComponent<engine::BoxCollider>()->SetSize({0.4f, 1.8f, 0.4f});
        return v;
    }
    // Rewrites the stat's row if there is one and adds it otherwise, so repeated calls never leave
    // two rows for the same stat. The bat doesn't notice the change by itself: it takes effect at
    // its start or through `UpdateStats`.
    void SetAttackSpeed(float s) {
        auto* list = player->stats.upgradeValues.get();
        if (auto* row = list->GetStatMas(StatsList::MeleeWeaponAttackSpeed)) {
            row->values = {s};
            return;
        }
        list->Add({"Attack speed", StatsList::MeleeWeaponAttackSpeed, {s}});
    }
    int HitsOf(const HitEntity* e) const { return static_cast<int>(std::count(hits.begin(), hits.end(), e)); }

    MeleeWeapon* bat = nullptr;
    // Victims in the order they were hit. Nothing clears the list between swings, so counts add
    // up: one victim hit by two swings appears twice.
    std::vector<HitEntity*> hits;
    engine::Vec3 lastVector;
};

TEST_F(MeleeWeaponTest, AttackSpeedScalesDelayAndLengthsFromTheBaseValuesOnly) {
    struct Case {
        std::vector<float> speeds;  // the first at start, the rest through UpdateStats
        float delay, length;
    };
    // Base delay and length are both 1 s and are divided by the speed: 2 gives 0.5 and 4 gives
    // 0.25. In the second case 1.5 alone would give about 0.67, but the faster 0.5 already reached
    // is kept.
    const Case cases[] = {
        {{2.f}, 0.5f, 0.5f},
        {{2.f, 1.5f}, 0.5f, 0.5f},       // a lower stat keeps the faster timing
        {{2.f, 2.f}, 0.5f, 0.5f},        // no compounding
        {{1.f, 4.f}, 0.25f, 0.25f},
        {{0.f}, 1.f, 1.f},               // no stat row reads 1
    };
    for (const Case& c : cases) {
        NewBat();
        SetAttackSpeed(c.speeds.front());
        AddSwing(MeleeAttackState::PunchRight1, 1.f);
        // The bat starts in this step and reads the first speed; the later ones reach it through
        // `UpdateStats` below.
        Step();
        for (size_t i = 1; i < c.speeds.size(); ++i) {
            SetAttackSpeed(c.speeds[i]);
            bat->UpdateStats(player);
        }
        EXPECT_FLOAT_EQ(bat->AttackDelay, c.delay) << c.speeds.size() << " speeds from " << c.speeds.front();
        EXPECT_FLOAT_EQ(bat->MeleeAnimations[0].AnimationLength, c.length);
    }
}

TEST_F(MeleeWeaponTest, TheTriggerOpensFromAFifthOfTheSwingToItsEndAndSwingsKeepTheDelay) {
    // Speed 2 shortens the 1 s swing to 0.5 s, so the trigger should open at a fifth of that, 0.1
    // s, and close at 0.5 s.
    SetAttackSpeed(2.f);
    MeleeDamageTrigger* t = AddSwing(MeleeAttackState::PunchRight1, 1.f);
    Ready();
    EXPECT_FALSE(t->IsOpen());
    EXPECT_EQ(bat->GetMeleeAttackState(), MeleeAttackState::PunchRight1);
    const double start = engine::Time::time();
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    EXPECT_EQ(bat->GetMeleeAttackState(), MeleeAttackState::Idle);
    double opened = -1, closed = -1;
    while (engine::Time::time() - start < 0.7) {
        Step();
        const double at = engine::Time::time() - start;
        if (t->IsOpen() && opened < 0) opened = at;
        // Closing counts only after an opening was seen; otherwise the shut trigger of the first
        // 0.1 s would be taken for the end of the swing.
        if (!t->IsOpen() && opened >= 0 && closed < 0) closed = at;
    }
    EXPECT_NEAR(opened, 0.1, 0.03);
    EXPECT_NEAR(closed, 0.5, 0.03);
    EXPECT_NE(bat->GetMeleeAttackState(), MeleeAttackState::Idle);  // 0.5 s delay passed

    bat->MeleeAnimations.clear();
    // With the last attack far in the past the delay can't be what holds the answer back, so
    // `None` comes from the empty swing list and not from the cool-down, which answers `Idle`.
    bat->lastAttackTime = -10.f;
    EXPECT_EQ(bat->GetMeleeAttackState(), MeleeAttackState::None);
}

TEST_F(MeleeWeaponTest, EachVictimIsHitOncePerSwingThroughItsStandIn) {
    AddSwing(MeleeAttackState::PunchRight1, 1.f);
    HitEntity* npc = BoxVictim({0.f, 0.f, 1.f});
    // a second collider of the same entity
    engine::GameObject::Create("Arm", &npc->transform())->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    // The head has its own entity that reroutes to the NPC. Together with the body box and the arm
    // this puts three colliders in the trigger, and they must still add up to one hit on the NPC.
    auto* part = engine::GameObject::Create("Head", &npc->transform())->AddComponent<Game::Enemy::BodyPartDamageReciever>();
    part->RerouteEntity = engine::Ref<HitEntity>(npc);
    part->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    engine::GameObject::Create("Factions")->AddComponent<FactionsManager>();
    // Spans x from -0.4 to 0 and so overlaps the trigger's -0.3 to 0.3: the zero hits expected
    // below come from the friend rule, not from a swing that missed.
    HitEntity* friendNpc = BoxVictim({-0.2f, 0.f, 1.f}, Faction::Player);
    Ready();

    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    // Outlasts both the 1 s swing and the 1 s attack delay, so the next attack starts from a
    // closed trigger.
    StepSeconds(1.2);
    EXPECT_EQ(HitsOf(npc), 1);
    EXPECT_EQ(HitsOf(friendNpc), 0);
    EXPECT_EQ(HitsOf(part), 0);
    const auto& list = bat->MeleeAnimations[0].DamageTrigger->hitedObjectsList;
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == friendNpc; }));
    EXPECT_EQ(HitsOf(player), 0);  // its own body never pairs with its trigger

    // The next swing hits again.
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    StepSeconds(1.2);
    EXPECT_EQ(HitsOf(npc), 2);
}

TEST_F(MeleeWeaponTest, ARagdollBoneHitsItsStatus) {
    AddSwing(MeleeAttackState::PunchRight1, 1.f);
    auto* status = engine::GameObject::Create("Ragdoll")->AddComponent<Game::Enemy::RagdollStatus>();
    status->Faction = Faction::Civilian;
    auto* bone = engine::GameObject::Create("Bone", &status->transform())->AddComponent<Game::Enemy::RagdollDamageReciever>();
    bone->transform().SetPosition({0.f, 0.f, 1.f});
    // Only the bone has a collider here. The hit has to travel over this reference to the status,
    // which is then the one reported as victim.
    bone->RdStatus = engine::Ref<Game::Enemy::RagdollStatus>(status);
    bone->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    Ready();
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    StepSeconds(1.2);
    EXPECT_EQ(HitsOf(status), 1);
    EXPECT_EQ(HitsOf(bone), 0);
}

TEST_F(MeleeWeaponTest, ANewSwingStopsThePreviousOneSoItsTriggerStaysOpenItsWholeTime) {
    MeleeDamageTrigger* t = AddSwing(MeleeAttackState::PunchRight1, 1.f);
    // Shorter than the 1 s swing, so a second attack is allowed while the first still has its
    // trigger open.
    bat->AttackDelay = 0.5f;
    HitEntity* npc = BoxVictim({0.f, 0.f, 1.f});
    Ready();
    const double start = engine::Time::time();
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    StepSeconds(0.5);
    EXPECT_EQ(HitsOf(npc), 1);
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    bool shutEarly = false;
    while (engine::Time::time() - start < 1.6) {
        Step();
        const double at = engine::Time::time() - start;
        // The second swing starts at 0.5 s and is open from 0.7 to 1.5 s. Had the first one kept
        // running, it would shut the shared trigger at 1.0 s, inside this window. The 0.05 s
        // margins absorb the step size.
        if (at > 0.75 && at < 1.45 && !t->IsOpen()) shutEarly = true;
    }
    EXPECT_FALSE(shutEarly);
    EXPECT_FALSE(t->IsOpen());
    EXPECT_EQ(HitsOf(npc), 2);
}

TEST_F(MeleeWeaponTest, EverySwingAlarmsEvenWhenNoSwingMatchesAndAttackCallsDoNothing) {
    AddSwing(MeleeAttackState::PunchRight1, 1.f);
    HitEntity* npc = BoxVictim({0.f, 0.f, 1.f});
    Ready();
    auto& entities = Game::Combat::EntityManager::Instance();
    // The registry is shared, so the test compares against the count before the swing instead of
    // expecting an absolute number.
    const int before = entities.overallAlarms;
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchLeft1));  // matches nothing
    EXPECT_EQ(entities.overallAlarms, before + 1);
    EXPECT_FLOAT_EQ(entities.lastAlarmRange, 5.f);
    bat->Attack(player);
    bat->Attack(player, npc);
    bat->Attack(player, engine::Vec3(0.f, 0.f, 1.f));
    // Long enough for a whole swing, so a hit from one of the three `Attack` calls would have
    // shown up by now.
    StepSeconds(1.2);
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(bat->MeleeAnimations[0].DamageTrigger->IsOpen());
}

TEST_F(MeleeWeaponTest, ARobotLosesHealthOncePerSwingWhateverItsColliders) {
    MeleeDamageTrigger* t = AddSwing(MeleeAttackState::PunchRight1, 1.f);
    t->gameObject().AddComponent<MeleeDamageRobot>();
    engine::GameObject* robot = engine::GameObject::Create("Robot");
    robot->transform().SetPosition({0.f, 0.f, 1.f});
    auto* health = robot->AddComponent<Game::Enemy::HealthController>();
    health->MaxHealth = 100.f;
    robot->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    // The two parts reach from 0.1 to 0.3 m on either side, so they and the robot's own box all
    // lie within the trigger: three contacts, one loss of health.
    for (float x : {-0.2f, 0.2f}) {
        engine::GameObject* part = engine::GameObject::Create("Part", &robot->transform());
        part->transform().SetLocalPosition({x, 0.f, 0.f});
        part->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    }
    Ready();
    // The fraction is dropped before it is taken from the health: 30.7 costs 30, so 100 falls to
    // 70 and then to 40.
    bat->SetDamage(30.7f);
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(health->Health, 70.f);
    bat->MeleeAttack(int32_t(MeleeAttackState::PunchRight1));
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(health->Health, 40.f);
}

}  // namespace
}  // namespace weapontest
