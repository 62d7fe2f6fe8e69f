// The hero's gadgets on real NPCs and a robot: the beam's per-frame damage,
// alarm and crime, its miss, thrown objects' layer filter and the player's
// own body, the capture of a robot once per life, the power throw's cases,
// the guided flight and a net death's ragdoll look.
#include <gtest/gtest.h>

#include "engine/anim/animator/Animator.h"
#include "engine/render/drawables/LineRenderer.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/combat/effects/EffectDifferentiator.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/enemy/robots/PowerEffectController.h"
#include "game/combat/enemy/robots/RobotEnemyAIPetrolling.h"
#include "game/combat/enemy/robots/SpawnAndPetrol.h"
#include "game/combat/targets/TargetController.h"
#include "game/combat/weapons/throwers/Throwers.h"
#include "tests/game/combat/enemy/NpcFixture.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Enemy::HealthController;
using Game::Enemy::PowerEffectController;

namespace {

// The layer on which thrown objects take effect in these tests; the layer cases further down show
// nets passing through 0 and 9 and striking 13.
constexpr int kCharacterLayer = 13;

// Contacts are made by hand through Touch rather than left to the physics simulation, so a test
// decides which collider is met and at what moment, and can repeat a contact within one step.
class ThrowersTest : public npctest::NpcTest {
protected:
    // A robot tagged "RoboEnemy": body, collider on a part, health, capture
    // visuals (balloon, bubble, net), finder, patrol and spawner link.
    struct Robot {
        // All four pointers refer to engine objects under root, so they must not be used once root
        // has been destroyed and a step has run.
        GameObject* root = nullptr;
        HealthController* health = nullptr;
        PowerEffectController* capture = nullptr;
        // The collider of the child part, not the one on the root. Capture switches the root's
        // collider off and leaves this one on, so a captured robot can still be touched here.
        engine::Collider* part = nullptr;
    };
    // Assembles the robot while it is inactive, then activates it and runs one step, so a returned
    // robot has already lived through a frame. It stands kinematic at the given point until
    // something captures it.
    Robot MakeRobot(Vec3 at) {
        Robot r;
        r.root = GameObject::Create("Robot");
        r.root->tag = "RoboEnemy";
        r.root->transform().SetPosition(at);
        // The effects list and the balloon's start position are filled in after their component is
        // added, so activation has to wait until the end of the assembly.
        r.root->SetActive(false);
        r.root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        r.root->AddComponent<engine::SphereCollider>();
        GameObject* part = GameObject::Create("Torso", &r.root->transform());
        part->layer = kCharacterLayer;
        r.part = part->AddComponent<engine::BoxCollider>();
        r.health = r.root->AddComponent<HealthController>();
        r.capture = r.root->AddComponent<PowerEffectController>();
        // The order matters: the tests read the visuals by index, 0 for the balloon, 1 for the
        // bubble and 2 for the net.
        for (const char* name : {"Balloon", "Bubble", "Net"}) {
            GameObject* fx = GameObject::Create(name, &r.root->transform());
            fx->SetActive(false);
            r.capture->PowerEffects.emplace_back(fx);
        }
        r.capture->BalloonStartPos = {0.f, 2.f, 0.f};
        r.root->AddComponent<Game::Combat::TargetController>();
        r.root->AddComponent<Game::Enemy::RobotEnemyAIPetrolling>();
        r.root->AddComponent<Game::Enemy::SpawnAndPetrol>();
        r.root->SetActive(true);
        Step();
        return r;
    }
    // Makes a carrier object with the component T on it, thrown by the hero. The damage of 40 is
    // the number behind the 60 health left to a robot of 100 in the power throw's cases.
    template <class T>
    T* Thrown(const char* name = "Thrown") {
        GameObject* g = GameObject::Create(name);
        auto* t = g->AddComponent<T>();
        t->player = Ref<Game::Character::Player>(Hero());
        t->Damage = 40.f;
        return t;
    }
    // Calls the behaviour's trigger handler at once, without stepping the engine. What the contact
    // did can therefore be checked before any deferred destruction is carried out.
    static void Touch(engine::Behaviour& b, engine::Collider& c) { engine::PhysicsCallbacks::TriggerEnter(b, c); }
    // Destruction is deferred, so an object destroyed by a contact still exists until the step
    // ends. Pending therefore counts as gone, and null is tested first because the object is read
    // next.
    static bool Gone(const engine::Component* c) { return !c || c->gameObject().IsPendingDestroy(); }
};

// The beam stands at z = -3 and points along +z at a victim on the origin. Two bystanders on
// either side of the alarm's reach show that the alarm is local, and the second half moves the
// beam aside to make it miss.
TEST_F(ThrowersTest, ABeamHeldOnAnNpcBurnsItEveryFrameAlarmsAroundAndCountsOneCrime) {
    Game::Character::Player* player = Hero();
    npctest::HumanoidNPC* victim = Take({0.f, 0.f, 0.f});
    npctest::HumanoidNPC* near = Take({12.f, 0.f, 12.f});   // 17 m away
    npctest::HumanoidNPC* far = Take({20.f, 0.f, 20.f});    // 28 m away
    Step();
    GameObject* beamObject = GameObject::Create("Beam");
    beamObject->transform().SetPosition({0.f, 1.f, -3.f});
    beamObject->AddComponent<engine::LineRenderer>();
    GameObject* hitFx = GameObject::Create("BeamHit");
    auto* beam = beamObject->AddComponent<EGA_Laser>();
    beam->HitEffect = Ref<GameObject>(hitFx);
    beam->HitOffset = 0.1f;
    beam->MaxLength = 10.f;
    beam->MainTextureLength = 2.f;
    // All bits are set, so the beam's mask excludes no layer and the hit does not depend on the
    // layer the NPC happens to have.
    beam->layer = ~0u;
    beam->Damage = 2.f;
    beam->player = Ref<Game::Character::Player>(player);
    // One hit lands per frame: 30 frames at 2 damage take 60 from the victim's 100 and leave 40.
    Step(30);
    npctest::HumanoidStatusNPC* status = Status(victim);
    EXPECT_FLOAT_EQ(status->Health.Current, 100.f - 30 * 2.f);
    EXPECT_EQ(status->LastHitOwner.get(), player);
    EXPECT_EQ(status->LastDamageType, DamageType::Energy);
    EXPECT_EQ(status->LastHitVector, Vec3::zero());
    // Thirty hits on the same victim still give a single entry, and the police relation drops to
    // -1 for the whole burn rather than by a step per frame.
    EXPECT_EQ(factions->victimsList.size(), 1u);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1.f);
    // Smart is the sign that a bystander was alarmed: the one at 17 m has it and the one at 28 m
    // does not, so the reach lies between the two.
    EXPECT_NE(Smart(near), nullptr);
    EXPECT_EQ(Smart(far), nullptr);
    auto* line = beamObject->GetComponent<engine::LineRenderer>();
    EXPECT_NEAR(line->GetPosition(1).z, -0.3f, 0.03f);  // the capsule's front
    // HitOffset draws the effect back from the surface towards the beam: with the line ending near
    // z = -0.3, the effect sits near -0.4.
    EXPECT_NEAR(hitFx->transform().position().z - line->GetPosition(1).z, -0.1f, 1e-3f);
    // The tiling is MainTextureLength times the beam's actual length. From z = -3 to about -0.3
    // that is 2.7, so Length.x is about 5.4, and the material's texture scale follows it.
    EXPECT_NEAR(beam->Length.x, 2.f * (line->GetPosition(1).z + 3.f), 1e-3f);
    EXPECT_NEAR(line->material()->GetTextureScale("_MainTex").x, beam->Length.x, 0.1f);

    // A miss: the end MaxLength ahead.
    beamObject->transform().SetPosition({5.f, 1.f, -3.f});
    // At x = 5 nothing is in the way. The end is then -3 + 10 = 7 on z, the effect sits exactly
    // there without HitOffset, and the tiling is 2 * 10 = 20.
    Step(2);
    EXPECT_EQ(line->GetPosition(1), Vec3(5.f, 1.f, 7.f));
    EXPECT_EQ(hitFx->transform().position(), Vec3(5.f, 1.f, 7.f));
    EXPECT_FLOAT_EQ(beam->Length.x, 20.f);
    beam->DisablePrepare();
    // A whole frame runs after DisablePrepare, so this also shows that the beam's own update does
    // not switch the line back on.
    Step();
    EXPECT_FALSE(line->enabled());
    EXPECT_EQ(beam->UpdateSaver, true);
}

// The same flame treats its two targets differently. A robot dies within one step although Damage
// is 1, while an NPC loses exactly Damage per frame.
TEST_F(ThrowersTest, AFlameBurnsARobotToDeathAndAnNpcEachFrame) {
    Robot robot = MakeRobot({0.f, 1.f, 3.f});
    GameObject* jet = GameObject::Create("Flame");
    jet->transform().SetPosition({0.f, 1.f, 0.f});
    auto* flame = jet->AddComponent<FlameController>();
    flame->MaxLength = 5.f;
    flame->layer = ~0u;
    flame->Damage = 1.f;
    Step();
    EXPECT_TRUE(robot.health->IsDead());
    // The robot is put away before the NPC arrives, so that the NPC at z = 2 is the one target
    // left within the flame's 5 m. Ten frames at 1 damage then take it from 100 to 90.
    robot.root->SetActive(false);
    npctest::HumanoidNPC* npc = Take({0.f, 0.f, 2.f});
    Step(10);
    EXPECT_FLOAT_EQ(Status(npc)->Health.Current, 90.f);
    EXPECT_EQ(Status(npc)->LastHitOwner.get(), nullptr);  // no player: no owner
}

// One NPC is reused with a changed layer and tag for each case, so its health carries over from
// case to case. That is why the checks compare with the value read just before the contact and not
// with a fixed number.
TEST_F(ThrowersTest, ThrownObjectsFlyOnThroughOtherLayersAndSpareThePlayersOwnBody) {
    npctest::HumanoidNPC* npc = Take({0.f, 0.f, 0.f});
    Step();
    engine::Collider* body = npc->gameObject().GetComponent<engine::Collider>();
    struct Case {
        int layer;
        bool playerTag;
        bool hurts;
        bool destroyed;
    };
    // Layers 9 and 0 let the net fly on, unharmed and harmless. Layer 13 is hurt and uses the net
    // up. Layer 15 with the player's tag uses the net up but takes no damage.
    for (const Case c : {Case{9, false, false, false}, Case{0, false, false, false}, Case{13, false, true, true},
                         Case{15, true, false, true}}) {
        auto* net = Thrown<Game::Weapons::NetThrowController>();
        npc->gameObject().layer = c.layer;
        npc->gameObject().tag = c.playerTag ? "Player" : "Untagged";
        const float before = Status(npc)->Health.Current;
        Touch(*net, *body);
        EXPECT_EQ(Status(npc)->Health.Current < before, c.hurts) << c.layer;
        EXPECT_EQ(Gone(net), c.destroyed) << c.layer;
        if (c.hurts) {
            EXPECT_EQ(Status(npc)->LastDamageType, DamageType::Net);
        }
        const float after = Status(npc)->Health.Current;
        Touch(*net, *body);  // a second contact in the same step: the net is spent
        EXPECT_FLOAT_EQ(Status(npc)->Health.Current, after) << c.layer;
        // Lets the pending destruction finish, so a spent net is really gone before the next case
        // makes its own.
        Step();
    }
    // The player's own body itself, through the hero's collider.
    auto* net = Thrown<Game::Weapons::NetThrowController>();
    // The hero is put on the layer that the last case used, and the outcome must match that case:
    // health unchanged, net used up.
    hero->gameObject().layer = 15;
    const float heroHealth = hero->Health.Current;
    Touch(*net, *hero->gameObject().GetComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(hero->Health.Current, heroHealth);
    EXPECT_TRUE(Gone(net));

    // The net visual goes on touching anything off the player's layer.
    GameObject* visual = GameObject::Create("NetVisual");
    // The unqualified NetThrowController is a different type from the one in Game::Weapons used
    // above, and its filter differs too: the hero's layer 15 leaves it alone, while layer 9, which
    // the thrown net passes through, ends it.
    auto* look = visual->AddComponent<NetThrowController>();
    Touch(*look, *hero->gameObject().GetComponent<engine::Collider>());
    EXPECT_FALSE(visual->IsPendingDestroy());
    npc->gameObject().layer = 9;
    Touch(*look, *body);
    EXPECT_TRUE(visual->IsPendingDestroy());
}

// Follows one robot through two lives. In the first, a balloon captures it, a second capture is
// refused and the balloon's own timer kills it. In the second, it can be captured again, but being
// pooled cancels the pending death.
TEST_F(ThrowersTest, ABalloonCapturesARobotOnceAndItDiesAfterTimeToDeath) {
    Robot robot = MakeRobot({0.f, 1.f, 3.f});
    auto* balloon = Thrown<BallonThrowController>();
    balloon->timeToDeath = 1.f;
    Touch(*balloon, *robot.part);
    EXPECT_TRUE(Gone(balloon));
    EXPECT_TRUE(robot.capture->PowerEffects[0]->activeSelf());
    EXPECT_FALSE(robot.capture->PowerEffects[1]->activeSelf());
    EXPECT_FALSE(robot.capture->PowerEffects[2]->activeSelf());
    auto* finder = robot.root->GetComponent<Game::Combat::TargetController>();
    EXPECT_FALSE(finder->enabled());
    // One call with the argument 0 is expected; an extra or repeated stop call would make the list
    // longer and fail here.
    EXPECT_EQ(finder->stopShootingCalls, std::vector<int>{0});
    EXPECT_FALSE(robot.root->GetComponent<Game::Enemy::RobotEnemyAIPetrolling>()->enabled());
    EXPECT_FALSE(robot.root->GetComponent<Game::Enemy::SpawnAndPetrol>()->enabled());
    EXPECT_FALSE(robot.root->GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_TRUE(robot.part->enabled());
    // The body was kinematic from MakeRobot. Capture hands it over to the physics so that it can
    // be moved by forces.
    EXPECT_FALSE(robot.root->GetComponent<engine::Rigidbody>()->isKinematic());

    StepSeconds(0.5);
    // The bubble brings a timer of 5 s. Had it replaced the balloon's 1 s, the robot would still
    // be alive at the check after 0.5 + 0.6 = 1.1 s.
    auto* bubble = Thrown<BubbleThrowController>();  // a second capture in that time
    bubble->timeToDeath = 5.f;
    Touch(*bubble, *robot.part);
    EXPECT_FALSE(robot.capture->PowerEffects[1]->activeSelf());
    EXPECT_FALSE(robot.health->IsDead());
    StepSeconds(0.6);
    EXPECT_TRUE(robot.health->IsDead());

    // Hidden, it gets its capture back; a capture pooled before its death does not kill the next life.
    robot.capture->PowerEffects[0]->transform().SetLocalPosition({3.f, 3.f, 3.f});
    // The balloon was moved to (3, 3, 3) as if it had drifted. Deactivating the robot must put it
    // back to BalloonStartPos, (0, 2, 0), before the object is shown again.
    robot.root->SetActive(false);
    EXPECT_EQ(robot.capture->PowerEffects[0]->transform().localPosition(), Vec3(0.f, 2.f, 0.f));
    robot.root->SetActive(true);
    EXPECT_TRUE(robot.capture->isActualSpawm);
    EXPECT_FALSE(robot.capture->PowerEffects[0]->activeSelf());
    EXPECT_TRUE(finder->enabled());
    EXPECT_TRUE(robot.root->GetComponent<engine::SphereCollider>()->enabled());
    auto* net = Thrown<Game::Weapons::NetThrowController>();
    net->timeToDeath = 1.f;
    Touch(*net, *robot.part);
    EXPECT_TRUE(robot.capture->PowerEffects[2]->activeSelf());
    // Hiding and showing the robot stands for its return through the pool. The net's 1 s would run
    // out within the following 1.5 s, so a timer that outlived the first life would kill the
    // second.
    robot.root->SetActive(false);
    robot.root->SetActive(true);
    StepSeconds(1.5);
    EXPECT_FALSE(robot.health->IsDead());
}

// Each case starts with a fresh robot at 100 health. An ignored tag changes nothing,
// applyCertainDemage takes off exactly the 40 of Damage, and without it the contact kills outright
// whatever Damage says. doNotDestroy changes the fate of the thrown object but not the damage.
TEST_F(ThrowersTest, APowerThrowHurtsByItsCasesAndSurvivesAnIgnoredTag) {
    struct Case {
        const char* tag;
        bool certain;
        bool doNotDestroy;
        float robotHealth;  // after the contact
        bool survives;
    };
    for (const Case c : {Case{"Ignored", false, false, 100.f, true}, Case{"Untagged", true, false, 60.f, false},
                         Case{"Untagged", false, false, 0.f, false}, Case{"Untagged", true, true, 60.f, true}}) {
        Robot robot = MakeRobot({0.f, 1.f, 3.f});
        robot.part->gameObject().tag = c.tag;
        auto* power = Thrown<PowerThrowController>();
        power->ignoreTags = {"Ignored"};
        power->applyCertainDemage = c.certain;
        power->doNotDestroy = c.doNotDestroy;
        power->gameObject().AddComponent<ApplyDamage>()->Ontrigger = true;
        // The contact is delivered to ApplyDamage, not to PowerThrowController. The two must sit
        // on the same object, since the power throw's settings decide what this contact does.
        Touch(*power->gameObject().GetComponent<ApplyDamage>(), *robot.part);
        // A dead robot is counted as 0, so the table's 0 means killed and does not depend on the
        // number left in Health.
        const float health = robot.health->IsDead() ? 0.f : robot.health->Health;
        EXPECT_FLOAT_EQ(health, c.robotHealth) << c.tag << c.certain;
        EXPECT_EQ(!Gone(power), c.survives) << c.tag << c.certain;
        // The next case places its robot at the same point, so this one has to be gone first.
        engine::Object::Destroy(robot.root);
        Step();
    }
}

// Covers the three modes in turn: homing without the offset, homing with it, and flight with no
// target.
TEST_F(ThrowersTest, GuidedFlightClosesAShareOfTheGapEachFrameOrFliesStraightOn) {
    GameObject* goal = GameObject::Create("Goal");
    goal->transform().SetPosition({0.f, 0.f, 60.f});
    GameObject* ball = GameObject::Create("Ball");
    auto* move = ball->AddComponent<PowerGuidedMove>();
    move->speed = 10.f;
    move->target = Ref<engine::Transform>(&goal->transform());
    move->Offset = {0.f, 6.f, 0.f};
    move->noOffSet = true;
    Step();
    const float gap = 60.f - ball->transform().position().z;
    Step();
    // At 60 frames a second each frame closes speed / 60 = 1/6 of what remains, so a gap of 60
    // would become 50 and then about 41.7. The step shrinks with the gap, and the goal is
    // approached without overshooting.
    EXPECT_NEAR(60.f - ball->transform().position().z, gap * (1.f - 10.f / 60.f), 1e-3f);
    move->noOffSet = false;
    // With the offset in use the aim is 6 above the goal, (0, 6, 60). After 200 frames the factor
    // 5/6 has shrunk any remaining gap far below the tolerance.
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_NEAR((ball->transform().position() - Vec3(0.f, 6.f, 60.f)).magnitude(), 0.f, 1e-3f);
    move->target.reset();
    const Vec3 from = ball->transform().position();
    Step(6);
    // Without a target the ball flies along its forward axis at five times speed: 5 * 10 for 6/60
    // of a second is 5 units.
    EXPECT_NEAR(ball->transform().position().z - from.z, 5.f * 10.f * 6.f / 60.f, 1e-3f);
}

TEST_F(ThrowersTest, ANetKillingAnNpcLeavesItsRagdollShowingTheNet) {
    // Templates are looked up by name in a registry that may outlive one run of the test, so the
    // name is registered once.
    if (!engine::Templates::Exists("TestNetRagdoll"))
        engine::Templates::Register("TestNetRagdoll", [](GameObject& r) {
            engine::Skeleton::BuildHumanoid(r.transform());
            auto* look = r.AddComponent<Game::Combat::EffectDifferentiator>();
            // The list's order ties each look to its index: Net is second, which is why the last
            // check expects index 1 and no other to be active.
            for (const char* name : {"Fire", "Net", "Ballon", "Bubble", "Frypan"})
                look->effects.emplace_back(GameObject::Create(name, &r.transform()));
        });
    auto* deaths = GameObject::Create("Deaths")->AddComponent<Game::Character::PlayerDieManager>();
    deaths->RagdolChangers = {{DamageType::Net, Ref<GameObject>(engine::Templates::Prototype("TestNetRagdoll"))}};
    npctest::HumanoidNPC* npc = Take({0.f, 0.f, 0.f});
    npc->gameObject().layer = kCharacterLayer;
    Step();
    auto* net = Thrown<Game::Weapons::NetThrowController>();
    // More than the NPC's whole health, so this single contact kills it and the net is the last
    // damage type when the ragdoll is chosen.
    net->Damage = 500.f;
    Touch(*net, *npc->gameObject().GetComponent<engine::Collider>());
    ASSERT_TRUE(Status(npc)->Dead);
    const auto lying = engine::FindObjectsOfType<Game::Combat::EffectDifferentiator>();
    // Exactly one is expected: the ragdoll left by this death. The template's prototype must not
    // turn up in the search.
    ASSERT_EQ(lying.size(), 1u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lying.front()->effects[size_t(i)]->activeSelf(), i == 1) << i;
}

}  // namespace
