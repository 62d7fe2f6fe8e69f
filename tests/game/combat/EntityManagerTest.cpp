// The NPC registry on real objects and rays: the overall alarm (its pace,
// who hears it, the player's sight line through walls), the kill bookkeeping,
// the area clean-up (NPCs, whole cars) with the delayed ragdoll release, weak membership, and
// the registry emptied with the game scene.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Collider.h"
#include "game/character/info/LevelManager.h"
#include "game/character/player/Player.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "tests/support/Headless.h"

using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Character::PlayerManager;
using Game::Combat::EntityManager;
using Game::Enemy::ActionType;
using Game::Enemy::BaseNPC;
using Game::Enemy::BaseStatusNPC;
using Game::Enemy::RagdollStatus;
using Game::Combat::RagdollWakeUper;
using Game::GlobalComponent::PoolManager;

namespace {

// SetUp registers the templates under these names and the tests draw their NPCs and cars from the
// pool by them, so a name must match its registration exactly.
constexpr const char* kNpcTemplate = "TestRegistryNpc";
constexpr const char* kCarTemplate = "TestRegistryCar";
// Reach of the alarms raised around the player or a victim. The tests place NPCs at up to 10 units
// from the centre to be inside it and one at 30 to be outside.
constexpr float kAlarmRange = 20.f;

constexpr const char* kSmartTemplate = "TestRegistrySmart";

// An NPC that turns smart when alarmed (it has no quiet controller).
void BuildNpc(engine::GameObject& g) {
    // The NPC starts without a controller, which is why SmartOf can return null and Alarms can
    // read 0 until an alarm has switched it to the smart one.
    g.AddComponent<engine::CapsuleCollider>();
    auto* npc = g.AddComponent<BaseNPC>();
    npc->QuietControllerType = Game::Enemy::NPCControllerType::None;
    // The entry refers to the prototype of the smart template, so that template has to be
    // registered before this builder runs; SetUp registers the two in that order.
    npc->Controllers.push_back(
        {Game::Enemy::NPCControllerType::Smart, engine::Ref<engine::GameObject>(engine::Templates::Prototype(kSmartTemplate))});
    g.AddComponent<BaseStatusNPC>();
}

// Gives each test an empty registry, default preferences, a pool, the factions and one initialised
// local player at the origin. Tests then place NPCs around that player with Npc, raise alarms,
// hits or clean-ups through Registry, and read the outcome from the smart controllers' target
// lists or from the registry's own sets.
class RegistryTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The registry and the preferences are singletons that outlive a test. They are reset here
        // and again in TearDown, so members and callers of one test cannot leak into the next.
        EntityManager::ResetInstance();
        Preferences::ResetInstance();
        Preferences::Instance().SetGameMode(0);
        // Templates may still be registered from the previous test, so registration is guarded.
        // The smart template has no check of its own: it shares this one, which means the two must
        // stay registered together.
        if (!engine::Templates::Exists(kNpcTemplate)) {
            engine::Templates::Register(kSmartTemplate, [](engine::GameObject& g) {
                g.AddComponent<Game::Enemy::SmartHumanoidController>();
            });
            engine::Templates::Register(kNpcTemplate, BuildNpc);
        }
        if (!engine::Templates::Exists(kCarTemplate)) {
            engine::Templates::Register(kCarTemplate, [](engine::GameObject& car) {
                // The status sits on a child and not on the pooled root. The clean-up test depends
                // on this: the registry knows the status, yet the root car is what has to go back
                // to the pool.
                engine::GameObject* body = engine::GameObject::Create("Body", &car.transform());
                body->AddComponent<engine::BoxCollider>();
                body->AddComponent<Game::Vehicle::VehicleStatus>();
            });
        }
        // Npc draws from this pool, so it must exist before a test places its first NPC.
        pools = engine::GameObject::Create("Pools")->AddComponent<PoolManager>();
        engine::GameObject::Create("Factions")->AddComponent<FactionsManager>();
        manager = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        engine::GameObject* hero = engine::GameObject::Create("Hero");
        hero->AddComponent<engine::CapsuleCollider>();
        player = hero->AddComponent<Player>();
        // The faction is set before Initialization, so the player already has its side when it is
        // initialised. Npc keeps the same order for faction and temper.
        player->Faction = Faction::Player;
        player->Initialization(true);
        manager->Player = engine::Ref<Player>(player);
    }
    void TearDown() override {
        EntityManager::ResetInstance();
        Preferences::ResetInstance();
        HeadlessTest::TearDown();
    }
    static EntityManager& Registry() { return EntityManager::Instance(); }
    // Takes an instance from the pool instead of creating one, so the clean-up can return it and
    // IsInUse can tell whether it did. The NPC counts as a member once Initialization has run.
    BaseStatusNPC* Npc(engine::Vec3 at, Faction faction, ActionType temper) {
        engine::GameObject* g = pools->GetFromPool(kNpcTemplate, at, engine::Quat::identity());
        auto* status = g->GetComponent<BaseStatusNPC>();
        status->Faction = faction;
        status->BaseNPC->SpecificNpcLinks.SmartActionType = temper;
        status->Initialization(true);
        return status;
    }
    // How often the NPC was turned on a disturber: the first naming makes it a
    // personal target of the smart controller, the second puts it on the
    // sight list as well.
    static Game::Enemy::SmartHumanoidController* SmartOf(const BaseStatusNPC* npc) {
        // The cast yields null both when there is no current controller and when the current one
        // is of another type, so one null check covers every NPC that has not been alarmed.
        return dynamic_cast<Game::Enemy::SmartHumanoidController*>(npc->BaseNPC->CurrentController());
    }
    static const std::vector<engine::Ref<HitEntity>>* Targets(const BaseStatusNPC* npc) {
        auto* smart = SmartOf(npc);
        return smart ? &smart->personalTargets : nullptr;
    }
    static size_t Alarms(const BaseStatusNPC* npc) {
        auto* smart = SmartOf(npc);
        // The sum counts entries and not calls: 0 for an NPC that is not smart, 1 for a personal
        // target alone, 2 when the sight list holds the disturber as well.
        return smart ? smart->personalTargets.size() + smart->targetInSightSensor.size() : 0u;
    }
    void Wall(engine::Vec3 at) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->transform().SetPosition(at);
        // The box is wide and thin. Placed at z 5 it fills x -4 to 4 and z 4.75 to 5.25, so it
        // cuts the line from the origin to z 10 but leaves the line along x open.
        wall->AddComponent<engine::BoxCollider>()->SetSize({8.f, 6.f, 0.5f});
    }

    PoolManager* pools = nullptr;
    PlayerManager* manager = nullptr;
    Player* player = nullptr;
};

// Three calls are made by the same disturber. The one at 1.5 s comes too soon after the first,
// while the one at 2.1 s is past the two seconds, so the coward is turned on the player twice: one
// personal target plus one sight entry makes 2.
TEST_F(RegistryTest, OneDisturberAlarmsAtOnceThenAtMostEveryTwoSeconds) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");  // it stands while it flees
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    // The box is 1 high and centred at y -0.5, so its top lies at y 0, the height at which the NPC
    // is placed.
    ground->AddComponent<engine::BoxCollider>()->SetSize({100.f, 1.f, 100.f});
    BaseStatusNPC* coward = Npc({0.f, 0.f, 8.f}, Faction::Civilian, ActionType::Coward);
    StepSeconds(1.0);
    for (double gap : {0.0, 1.5, 0.6}) {  // at 0, 1.5 and 2.1 s
        StepSeconds(gap);
        Registry().OverallAlarm(player, nullptr, player->transform().position(), kAlarmRange);
        // It flees on the spot, so it stays within the alarm's reach.
        if (auto* smart = SmartOf(coward)) smart->RunSpeed = 0.f;
    }
    ASSERT_EQ(Alarms(coward), 2u);
    EXPECT_EQ(Targets(coward)->front().get(), player);
}

// One call, with each NPC testing one condition. The hidden one is 10 units away and in range, but
// the wall at z 5 blocks the player's sight line. The open one is equally far with a clear line.
// The far one stands at 30, beyond the range of 20.
TEST_F(RegistryTest, PoliceBehindAWallAreNotAlarmedInTheOpenTheyAre) {
    BaseStatusNPC* hidden = Npc({0.f, 0.f, 10.f}, Faction::Police, ActionType::Neutral);
    BaseStatusNPC* open = Npc({10.f, 0.f, 0.f}, Faction::Police, ActionType::Neutral);
    BaseStatusNPC* aggressive = Npc({-6.f, 0.f, 0.f}, Faction::Gang, ActionType::Agressive);
    BaseStatusNPC* far = Npc({0.f, 0.f, -30.f}, Faction::Police, ActionType::Neutral);
    Wall({0.f, 0.f, 5.f});
    Registry().OverallAlarm(player, nullptr, player->transform().position(), kAlarmRange);
    EXPECT_EQ(Alarms(hidden), 0u);
    EXPECT_EQ(Alarms(open), 1u);
    EXPECT_EQ(Alarms(aggressive), 0u);  // neither police nor a friend of a victim
    EXPECT_EQ(Alarms(far), 0u);
}

// Two reasons to be alarmed add up: being a coward, and being friendly to the victim. The coward
// has both and reads 2, the aggressive civilian has the friendship alone and reads 1, and the
// victim has the cowardice alone and reads 1.
TEST_F(RegistryTest, ACowardFriendlyToTheVictimIsAlarmedTwiceAndTheVictimNot) {
    BaseStatusNPC* victim = Npc({3.f, 0.f, 0.f}, Faction::Civilian, ActionType::Coward);
    BaseStatusNPC* coward = Npc({-3.f, 0.f, 0.f}, Faction::Civilian, ActionType::Coward);
    BaseStatusNPC* friendOnly = Npc({0.f, 0.f, 4.f}, Faction::Civilian, ActionType::Agressive);
    // The alarm is centred on the victim at x 3, not on the player. The others are 6 and 5 units
    // from it, well inside the range, so distance plays no part in the counts.
    Registry().OverallAlarm(player, victim, victim->transform().position(), kAlarmRange);
    EXPECT_EQ(Alarms(coward), 2u);
    EXPECT_EQ(Alarms(friendOnly), 1u);
    EXPECT_EQ(Alarms(victim), 1u);  // a coward itself, but not its own friend
}

// Three kills separate the two outcomes of a death. The player's kill of a gangster raises the
// event and pays 100, the kill of a friendly soldier raises the event without paying, and a kill
// by somebody else does neither, though the registry still records that death.
TEST_F(RegistryTest, APlayersKillGivesExperienceUnlessTheVictimIsAFriend) {
    engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    PlayerInfoManager::SetVipLevel(0);
    // Experience is set through a static call, so it is put at a known start for the absolute
    // values asserted below.
    PlayerInfoManager::SetExperience(0);
    std::vector<HitEntity*> kills;
    // The handler writes into kills by reference. Because sub is declared after the vector, it is
    // destroyed first.
    auto sub = Registry().PlayerKillEvent.Subscribe([&](HitEntity* e) { kills.push_back(e); });

    BaseStatusNPC* gangster = Npc({0.f, 0.f, 3.f}, Faction::Gang, ActionType::Neutral);
    gangster->ExperienceForAKill = 100.f;
    gangster->OnHit(Game::Character::DamageType::Bullet, player, 1000.f, {}, {}, 0.f);
    EXPECT_EQ(PlayerInfoManager::Experience(), 100);
    EXPECT_EQ(kills, std::vector<HitEntity*>{gangster});

    // The relation is changed before the soldier is hit, since the friendship has to hold when the
    // kill is judged.
    FactionsManager::Instance().ChangePlayerRelations(Faction::Military, Relations::Friendly);
    BaseStatusNPC* soldier = Npc({0.f, 0.f, 4.f}, Faction::Military, ActionType::Neutral);
    soldier->OnHit(Game::Character::DamageType::Bullet, player, 1000.f, {}, {}, 0.f);
    EXPECT_EQ(PlayerInfoManager::Experience(), 100);
    EXPECT_EQ(kills.size(), 2u);

    BaseStatusNPC* other = Npc({0.f, 0.f, 5.f}, Faction::Gang, ActionType::Neutral);
    // The soldier is the attacker here, so neither the experience nor the event count moves. The
    // victim must still go from the living to the killed.
    other->OnHit(Game::Character::DamageType::Bullet, soldier, 1000.f, {}, {}, 0.f);
    EXPECT_EQ(PlayerInfoManager::Experience(), 100);
    EXPECT_EQ(kills.size(), 2u);
    EXPECT_TRUE(Registry().EntityWasKilled(other));
    EXPECT_FALSE(Registry().enemies.contains(engine::Ref<HitEntity>(other)));
}

// With a radius of 160 around the origin, the NPCs at 50 and 150, the car at 100 and the ragdoll
// at 100 are inside; the NPC at 170 and the ragdoll at 200 are outside.
TEST_F(RegistryTest, TheCleanUpPoolsNpcsInRangeAndReleasesNearRagdollsLater) {
    BaseStatusNPC* near = Npc({50.f, 0.f, 0.f}, Faction::Civilian, ActionType::Neutral);
    BaseStatusNPC* mid = Npc({0.f, 0.f, 150.f}, Faction::Civilian, ActionType::Neutral);
    BaseStatusNPC* beyond = Npc({-170.f, 0.f, 0.f}, Faction::Civilian, ActionType::Neutral);
    // Pool callbacks that change the registry while the clean-up walks it:
    // each returned NPC takes every other member out of the living.
    for (BaseStatusNPC* npc : {near, mid}) {
        pools->AddBeforeReturnEvent(npc, [](engine::GameObject*) {
            EntityManager& registry = EntityManager::Instance();
            // The members are copied first because OnDeath changes the set, and a range loop over
            // the set itself could be left with an invalid iterator.
            const std::vector<engine::Ref<HitEntity>> members(registry.enemies.begin(), registry.enemies.end());
            for (const engine::Ref<HitEntity>& m : members) registry.OnDeath(m.get());
            // Registering a newcomer makes the set grow as well as shrink during the walk, so a
            // clean-up that iterates the live set would break here.
            registry.Register(engine::GameObject::Create("Late")->AddComponent<HitEntity>());
        });
    }
    // A body lying as its ragdoll: the wake-up holds the body, the status lies in the registry.
    auto ragdoll = [&](engine::Vec3 at) {
        auto* body = engine::GameObject::Create("Body")->AddComponent<HitEntity>();
        body->Initialization(true);
        engine::GameObject* g = engine::GameObject::Create("Ragdoll");
        g->transform().SetPosition(at);
        auto* status = g->AddComponent<RagdollStatus>();
        g->AddComponent<RagdollWakeUper>()->Init(&body->gameObject(), 100.f, 100.f, {}, Faction::Civilian);
        return status;
    };
    auto released = [](RagdollStatus* r) {
        // Release has two halves, and both must be done: the wake-up has let go of the body, and
        // the status has left the living ragdolls.
        return !r->wakeUper->mainObject && !EntityManager::Instance().livingRagdolls.count(engine::Ref<RagdollStatus>(r));
    };
    engine::GameObject* car = pools->GetFromPool(kCarTemplate, {0.f, 0.f, -100.f}, engine::Quat::identity());
    car->GetComponentInChildren<Game::Vehicle::VehicleStatus>()->Initialization(true);
    RagdollStatus* lying = ragdoll({100.f, 0.f, 0.f});
    RagdollStatus* away = ragdoll({0.f, 0.f, -200.f});

    Registry().ReturnToPoolAllEnemiesAroundPoint(engine::Vec3::zero(), 160.f);
    EXPECT_FALSE(pools->IsInUse(&near->gameObject()));
    EXPECT_FALSE(pools->IsInUse(&mid->gameObject()));
    EXPECT_TRUE(pools->IsInUse(&beyond->gameObject()));
    EXPECT_FALSE(pools->IsInUse(car));  // the whole car, from its status on a child
    EXPECT_TRUE(player->gameObject().activeSelf());  // not an NPC: left alone
    // The body is fetched while the wake-up still holds it, because the release cuts that link and
    // the test needs the body afterwards to see that it died.
    HitEntity* lyingBody = lying->wakeUper->OriginHitEntity();
    EXPECT_FALSE(released(lying));
    StepSeconds(0.1);
    EXPECT_FALSE(released(lying));
    // Together with the step above this makes 0.25 s after the clean-up. At 0.1 s the ragdoll was
    // still held, so the delay lies between the two.
    StepSeconds(0.15);
    // Released as dead, its death reported, not at once.
    EXPECT_TRUE(released(lying));
    EXPECT_TRUE(lyingBody->Dead);
    EXPECT_FALSE(released(away));
}

// The player is the first registered Human that is not remote-controlled and
// still exists: a remote body is never it, and once the only local one is
// destroyed there is none, before and after the destruction runs.
TEST_F(RegistryTest, ThePlayerIsALocalHumanThatStillExists) {
    engine::GameObject* other = engine::GameObject::Create("RemoteHero");
    other->AddComponent<engine::CapsuleCollider>();
    auto* remote = other->AddComponent<Player>();
    remote->Remote = true;
    remote->Initialization(true);
    // The remote body is registered like the local one, so it must be filtered out when the player
    // is looked up and not when it joins.
    ASSERT_EQ(Registry().players.size(), 2u);
    EXPECT_EQ(Registry().Player(), player);
    engine::Object::Destroy(&player->gameObject());
    EXPECT_EQ(Registry().Player(), nullptr);  // pending destruction
    Step();
    EXPECT_EQ(Registry().Player(), nullptr);  // gone
    // The flag is changed without a new Initialization and the lookup follows at once, so Remote
    // is read at each call and not remembered from registration.
    remote->Remote = false;
    EXPECT_EQ(Registry().Player(), remote);
}

// Covers two ways membership could go stale: a new object landing at the address of a destroyed
// one, and members surviving the scene they lived in.
TEST_F(RegistryTest, MembershipIsByHandleAndTheGameSceneTakesItAlong) {
    auto* first = engine::GameObject::Create("First")->AddComponent<HitEntity>();
    first->Initialization(true);
    first->Die();
    ASSERT_TRUE(Registry().EntityWasKilled(first));
    engine::Object::DestroyImmediate(&first->gameObject());
    // A new entity may be given the memory of the destroyed one. Several are made to raise that
    // chance; a registry that compared bare addresses could then call one of them killed.
    for (int i = 0; i < 4; ++i) {
        auto* next = engine::GameObject::Create("Next")->AddComponent<HitEntity>();
        EXPECT_FALSE(Registry().EntityWasKilled(next));
    }
    EXPECT_EQ(Registry().Find(engine::Vec3::zero(), 0.f, "Untagged"), nullptr);

    engine().AddToBuild("Game", [](engine::Scene&) {});
    engine().AddToBuild("Menu", [](engine::Scene&) {});
    // The game scene is loaded before the NPC is created, so that the NPC belongs to it and goes
    // away with it.
    engine().LoadSceneNow(engine().BuildIndexOf("Game"));
    auto* npc = engine::GameObject::Create("InGame")->AddComponent<HitEntity>();
    npc->Initialization(true);
    // The alarm gives the registry a caller to remember, so the check on overallCallers at the end
    // has something to be emptied of.
    Registry().OverallAlarm(npc, nullptr, engine::Vec3::zero(), 5.f);
    ASSERT_FALSE(Registry().enemies.empty());
    engine().LoadSceneNow(engine().BuildIndexOf("Menu"));
    EXPECT_TRUE(Registry().enemies.empty());
    EXPECT_TRUE(Registry().killedEntities.empty());
    EXPECT_TRUE(Registry().overallCallers.empty());
}

}  // namespace
