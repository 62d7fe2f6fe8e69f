// NPC controllers on pooled NPCs: the switch and its missing links at the
// alarm and hit boundaries, the quiet life (alarm tempers, the obstacle
// sensor, phrases, cheering at the hero) and the riders' left-behind props.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/DummyNPCSensor.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "tests/game/combat/enemy/NpcFixture.h"

namespace {

using namespace npctest;
using Game::Character::DamageType;
using Game::Combat::TalkingObject;
using Game::Enemy::BaseControllerNPC;

class NpcControllersTest : public NpcTest {
protected:
    // Counts captured error lines that carry this NPC's name. The capture accumulates, so tests
    // clear it just before the action they measure; NPCs sharing a name would be counted together.
    static int NotAssigned(const HumanoidNPC* npc) {
        return engine::Log::CountContaining("Controller type 'Smart' for NPC '" + npc->gameObject().name + "' not assigned!",
                                            engine::LogLevel::Error);
    }
};

TEST_F(NpcControllersTest, TheKindInChargeIsKeptAndAMissingLinkLeavesTheControllerInCharge) {
    HumanoidNPC* npc = Take({0, 0, 0});
    BaseControllerNPC* quiet = npc->CurrentController();
    ASSERT_NE(quiet, nullptr);
    // Asking for the kind already in charge must hand back the same instance, not a newly pooled
    // one. Both forms are checked, the return value and the out parameter.
    EXPECT_EQ(npc->ChangeController(NPCControllerType::Simple), quiet);
    BaseControllerNPC* out = nullptr;
    npc->ChangeController(NPCControllerType::Simple, out);
    EXPECT_EQ(out, quiet);

    // This NPC has a Simple link only. The Gang disturber is hostile to its Civilian faction, so
    // the alarm asks for Smart, finds no link and logs once.
    HumanoidNPC* lonely = Take({3, 0, 0}, kNpcWithoutSmart);
    BaseControllerNPC* lonelyQuiet = lonely->CurrentController();
    engine::Log::ClearCapture();
    lonely->OnAlarm(Disturber(Faction::Gang));
    EXPECT_EQ(NotAssigned(lonely), 1);
    EXPECT_EQ(lonely->CurrentController(), lonelyQuiet);
    EXPECT_EQ(lonely->CurrentControllerType(), NPCControllerType::Simple);
    // A failed switch must not tear down the old controller first: it has to be still initialised
    // and still taken from the pool, or the NPC would be left with nothing driving it.
    EXPECT_TRUE(lonelyQuiet->IsInited());
    EXPECT_TRUE(pools->IsInUse(&lonelyQuiet->gameObject()));
}

TEST_F(NpcControllersTest, AnAlarmOverThreeNpcsSwitchesTheTwoWithALinkAndLogsTheThird) {
    Game::Character::Player* player = Hero();
    HumanoidNPC* first = Take({-3, 0, 0});
    // The NPC without the link is taken between the other two, so a failure that ended the alarm
    // early could leave one of its neighbours on the quiet controller.
    HumanoidNPC* lonely = Take({0, 0, 0}, kNpcWithoutSmart);
    HumanoidNPC* last = Take({3, 0, 0});
    for (HumanoidNPC* n : {first, lonely, last}) Status(n)->Faction = Faction::Police;
    engine::Log::ClearCapture();
    Game::Combat::EntityManager::Instance().OverallAlarm(player, nullptr, Vec3::zero(), 20.f);
    EXPECT_EQ(NotAssigned(lonely), 1);
    EXPECT_EQ(lonely->CurrentControllerType(), NPCControllerType::Simple);
    for (HumanoidNPC* n : {first, last}) {
        ASSERT_NE(Smart(n), nullptr);
        // Exactly one target: the alarm must reach the new smart controller once, not once for the
        // switch and again afterwards.
        ASSERT_EQ(Smart(n)->personalTargets.size(), 1u);
        EXPECT_EQ(Smart(n)->personalTargets[0].get(), player);
        EXPECT_TRUE(Smart(n)->changeOnDummy);
    }

    // A killing hit on the one without the link still kills: registry, events, pool.
    int died = 0;
    auto sub = Status(lonely)->DiedEvent.Subscribe([&] { ++died; });
    Status(lonely)->Ragdoll.reset();  // no ragdoll: the plain death
    // The failed switch happens inside this hit as well, since the hit also raises the alarm. The
    // 1000 damage is far above the NPC's health, so death has to complete all the same.
    Status(lonely)->OnHit(DamageType::Bullet, player, 1000.f, Vec3::zero(), Vec3::forward(), 0.f);
    EXPECT_TRUE(Status(lonely)->Dead);
    EXPECT_TRUE(Game::Combat::EntityManager::Instance().EntityWasKilled(Status(lonely)));
    EXPECT_EQ(died, 1);
    // With no ragdoll to wait for, the NPC is back in the pool by the time OnHit returns.
    EXPECT_FALSE(pools->IsInUse(&lonely->gameObject()));
}

TEST_F(NpcControllersTest, TemperOfTheAlarmAndOfAHit) {
    struct Case {
        const char* what;
        Faction disturber;
        bool byHit;
        bool smart;
    };
    // The NPCs are Civilian, which the fixture's relation table makes friendly to Police and
    // hostile to Gang. The table thus decides the first two rows, while the third reaches the
    // smart controller through damage.
    const Case cases[] = {
        {"a friend's alarm", Faction::Police, false, false},
        {"a hostile alarm", Faction::Gang, false, true},
        {"a hostile hit", Faction::Gang, true, true},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // x grows before it is used, so the NPCs stand at 4, 8 and 12, and each disturber is
        // placed 30 ahead of its own NPC.
        HumanoidNPC* npc = Take({x += 4.f, 0, 0});
        Game::Character::HitEntity* who = Disturber(c.disturber, {x, 0.f, 30.f});
        if (c.byHit)
            Status(npc)->OnHit(DamageType::Bullet, who, 1.f, npc->transform().position(), Vec3::forward(), 0.f);
        else
            npc->OnAlarm(who);
        // Checks both directions: a hostile disturber must bring the smart controller, a friend
        // must not.
        ASSERT_EQ(Smart(npc) != nullptr, c.smart);
        if (!c.smart) continue;
        ASSERT_EQ(Smart(npc)->personalTargets.size(), 1u);
        EXPECT_EQ(Smart(npc)->personalTargets[0].get(), who);
        EXPECT_TRUE(Smart(npc)->changeOnDummy);
    }
}

TEST_F(NpcControllersTest, TheHitEventSurvivesTheQuietControllerLeavingDuringIt) {
    HumanoidNPC* npc = Take({0, 0, 0});
    BaseControllerNPC* quiet = npc->CurrentController();
    int later = 0;
    // Subscribed after Take, so this listener stands behind the ones the NPC and its controller
    // added while being set up.
    auto sub = Status(npc)->OnHitEvent.Subscribe([&](Game::Character::HitEntity*) { ++later; });
    // One point of damage hurts without killing, so what follows comes from the switch and not
    // from death. The quiet controller goes back to the pool while the event is still calling its
    // listeners.
    Status(npc)->OnHit(DamageType::Bullet, Disturber(Faction::Gang), 1.f, Vec3::zero(), Vec3::forward(), 0.f);
    EXPECT_EQ(later, 1) << "the listener after the leaving one still ran";
    EXPECT_FALSE(pools->IsInUse(&quiet->gameObject()));
    EXPECT_FALSE(quiet->IsInited());
    ASSERT_NE(Smart(npc), nullptr);
    // A second hit reaches the smart controller only once more, through the alarm.
    Status(npc)->OnHit(DamageType::Bullet, Disturber(Faction::Gang), 1.f, Vec3::zero(), Vec3::forward(), 0.f);
    EXPECT_EQ(later, 2);
}

TEST_F(NpcControllersTest, AWalkerStopsForAnObstacleAndWalksOnASecondAfterItClears) {
    HumanoidNPC* npc = Take({0, 0, 0});
    auto* walker = dynamic_cast<Game::Enemy::SimpleHumanoidController*>(npc->CurrentController());
    ASSERT_NE(walker, nullptr);
    GameObject* sensorObject = GameObject::Create("Sensor", &walker->transform());
    // Chest height and one unit ahead of the controller, so an obstacle is noticed before the body
    // touches it.
    sensorObject->transform().SetLocalPosition({0.f, 0.9f, 1.f});
    auto* box = sensorObject->AddComponent<engine::BoxCollider>();
    // A trigger reports overlaps without pushing, so the sensor cannot itself stop the walker or
    // the crate.
    box->SetIsTrigger(true);
    auto* sensor = sensorObject->AddComponent<Game::Enemy::DummyNPCSensor>();
    walker->ObstacleSensor = Ref<Game::Enemy::DummyNPCSensor>(sensor);
    // Far enough ahead that arriving does not end the walk during the test; a stop can then be put
    // down to the obstacle.
    walker->MovePoint = {0.f, 0.f, 20.f};
    StepSeconds(0.5);
    EXPECT_TRUE(walker->IsMoving());
    EXPECT_TRUE(npc->NPCAnimator->GetBool("Walk"));

    GameObject* crate = GameObject::Create("Crate");
    // The sensor's position is read now, after half a second of walking, so the crate lands inside
    // the box wherever the walker has got to.
    crate->transform().SetPosition(sensorObject->transform().position());
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    // Kinematic, so the crate hangs where it is put instead of falling out of the sensor.
    crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    StepSeconds(0.3);
    EXPECT_FALSE(walker->IsMoving());
    EXPECT_FALSE(npc->NPCAnimator->GetBool("Walk"));
    engine::Object::Destroy(crate);
    // The wait is bracketed from both sides: 0.8 s after the crate goes the walker still stands,
    // and at 0.8 + 0.4 = 1.2 s it walks.
    StepSeconds(0.8);
    EXPECT_FALSE(walker->IsMoving()) << "not before a second has passed";
    StepSeconds(0.4);
    EXPECT_TRUE(walker->IsMoving());
}

TEST_F(NpcControllersTest, APhraseRollCostsOneClipLengthAndASaidPhraseTwo) {
    // 4000 samples at 8000 per second in one channel give the 0.5 s on which the expected rests
    // are built.
    const auto clip = engine::AudioClip::Create("Hey", 1, 8000, std::vector<float>(4000, 0.f));  // 0.5 s
    struct Case {
        float chance;
        float rest;  // s of silence after it
    };
    // Chances of 0 and 1 take the luck out of the roll. A failed roll costs one clip, 0.5 s, and a
    // spoken phrase costs two, 2 x 0.5 = 1 s.
    for (const Case c : {Case{0.f, 0.5f}, Case{1.f, 1.f}}) {
        SCOPED_TRACE(c.chance);
        HumanoidNPC* npc = Take({0, 0, 0});
        TalkingObject* voice = npc->NPCPhrases.get();
        ASSERT_NE(voice, nullptr);
        voice->Phrases = {{TalkingObject::PhraseType::Greeting, {clip}, c.chance}};
        // Opens the voice at once. A pooled NPC may be the one from the previous round, with its
        // rest still running.
        voice->nextAvaibleTalkTime = 0.f;
        // No frame is stepped between here and the checks, so the clock stands still and the rest
        // can be compared exactly.
        const float now = engine::Time::time();
        npc->TryTalk(TalkingObject::PhraseType::Greeting);
        EXPECT_NEAR(voice->nextAvaibleTalkTime, now + c.rest, 1e-4f);
        npc->TryTalk(TalkingObject::PhraseType::Alarm);  // no such phrase: nothing
        npc->TryTalk(TalkingObject::PhraseType::Greeting);  // resting: nothing
        // The unchanged time is the evidence that neither call did anything: a missing phrase
        // costs no rest, and a call during the rest does not extend it.
        EXPECT_NEAR(voice->nextAvaibleTalkTime, now + c.rest, 1e-4f);
        pools->ReturnToPool(&npc->gameObject());
    }
}

TEST_F(NpcControllersTest, TheHeroWithinTheRadiusIsCheeredAndFaced) {
    Game::Character::Player* player = Hero({4.f, 0.f, 0.f});
    HumanoidNPC* npc = Take({0, 0, 0});
    npc->findHeroRadius = 3.f;
    // The hero stands 4 away with a radius of 3, so nothing may happen yet; moving to 2 below
    // brings him inside.
    Step(3);
    EXPECT_FALSE(npc->heroFound);
    EXPECT_FALSE(npc->NPCAnimator->GetBool("Cheer"));
    player->transform().SetPosition({2.f, 0.f, 0.f});
    Step(3);
    EXPECT_TRUE(npc->heroFound);
    EXPECT_TRUE(npc->NPCAnimator->GetBool("Cheer"));
    // The hero is now straight along +x, so a forward x of 1 means the NPC has turned fully toward
    // him.
    EXPECT_NEAR(npc->transform().forward().x, 1.f, 1e-3f);
}

TEST_F(NpcControllersTest, RidersLeaveTheirBoardAndAtMostTenLieAtOnce) {
    // Template names can already be taken from an earlier run of the test. Each template is
    // registered before the one whose builder asks for its prototype: lying board, controller,
    // rider.
    if (!engine::Templates::Exists("TestRider")) {
        engine::Templates::Register("TestBoardLying", [](GameObject& r) { r.AddComponent<engine::BoxCollider>(); });
        engine::Templates::Register("TestRiderController", [](GameObject& r) {
            auto* c = r.AddComponent<Game::Enemy::PedestrianHumanoidController>();
            c->behaiviour = Game::Enemy::HumanoidBehaiviour::SkateBoard;
            GameObject* board = GameObject::Create("Board", &r.transform());
            board->transform().SetLocalPosition({0.f, 0.1f, 0.3f});
            // The board starts hidden; the controller has to show it when it takes over a rider,
            // which is checked for each rider below.
            board->SetActive(false);
            c->behvObject = Ref<GameObject>(board);
            c->dummyPropObject = Ref<GameObject>(engine::Templates::Prototype("TestBoardLying"));
        });
        engine::Templates::Register("TestRider", [](GameObject& r) {
            BuildNpc(r, true);
            // BuildNpc puts the Simple link first, so front() is the quiet one. The rider
            // controller takes that slot and is in charge as soon as the NPC is taken.
            r.GetComponent<HumanoidNPC>()->Controllers.front().Controller =
                Ref<GameObject>(engine::Templates::Prototype("TestRiderController"));
        });
    }
    // The list is static and outlives a single test, so entries left by others would upset the
    // count of ten.
    Game::Enemy::PedestrianHumanoidController::LyingProps().clear();
    std::vector<Vec3> spots;
    for (int i = 0; i < 12; ++i) {
        HumanoidNPC* rider = Take({float(i) * 3.f, 0, 0}, "TestRider");
        auto* c = dynamic_cast<Game::Enemy::PedestrianHumanoidController*>(rider->CurrentController());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->behvObject->activeSelf());
        // Riding moves the capsule centre from the 0.9 of BuildNpc to 0.67. Riders return to the
        // pool each round, so a shift that added up over reuse would show here.
        EXPECT_NEAR(rider->GetComponent<engine::CapsuleCollider>()->center().y, 0.67f, 1e-5f);
        // Read before the rider is returned, because from then on the carried board no longer
        // marks the place.
        const Vec3 boardAt = c->behvObject->transform().position();
        pools->ReturnToPool(&rider->gameObject());
        // New props join at the back, so the last entry belongs to the rider just returned.
        GameObject* left = Game::Enemy::PedestrianHumanoidController::LyingProps().back().get();
        EXPECT_LT((left->transform().position() - boardAt).magnitude(), 1e-4f);
        spots.push_back(boardAt);
    }
    // The two oldest went back (and were reused): the last ten riders' boards lie.
    const auto& props = Game::Enemy::PedestrianHumanoidController::LyingProps();
    ASSERT_EQ(props.size(), 10u);
    for (size_t i = 0; i < props.size(); ++i) {
        EXPECT_TRUE(pools->IsInUse(props[i].get()));
        // Twelve riders less ten props leaves an offset of two: props[0] matches rider 2 at x = 6,
        // and props[9] matches rider 11 at x = 33. This also pins the order, oldest first.
        EXPECT_LT((props[i]->transform().position() - spots[i + 2]).magnitude(), 1e-4f) << i;
    }
}

}  // namespace
