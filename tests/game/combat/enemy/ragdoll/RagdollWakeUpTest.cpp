// Knocked-down NPCs on a real ground: the wake-up once the bones are still,
// what keeps a body down or knocks it back, the hero's rescue, and a drowned
// ragdoll's floating.
#include <gtest/gtest.h>

#include "engine/core/HumanoidBones.h"
#include "engine/time/Time.h"
#include "game/character/body/Human.h"
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"
#include "tests/game/combat/enemy/NpcFixture.h"

namespace {

using namespace npctest;
using Game::Character::DamageType;
using Game::Combat::RagdollState;
using Game::Combat::RagdollWakeUper;

// Swaps NPCs for pooled ragdolls on a simulated ground and steps the engine until the wake-up
// helper changes state, gives the body back or is knocked down again. StepUntil polls a condition
// against engine time, and HipsOf reaches the rigid body whose speed decides whether the ragdoll
// counts as still. The ragdoll, its helper and the NPC's status point at one another only while
// the body is down, so tests save those pointers right after the knock-down. Two tests force the
// hips' velocity to hold the body in motion, and the last one replaces waking with drowning.
class RagdollWakeUpTest : public NpcTest {
protected:
    // Steps until `done` holds or `seconds` have passed; the time it took, or -1.
    template <class F>
    double StepUntil(F done, double seconds) {
        // The condition is asked before each step, so one that already holds returns 0. Callers
        // must therefore compare with >= 0 and not treat the result as a truth value.
        const double start = engine::Time::timeAsDouble();
        while (engine::Time::timeAsDouble() - start < seconds) {
            if (done()) return engine::Time::timeAsDouble() - start;
            Step();
        }
        // The last step may have met the condition just as the time ran out, so it is asked once
        // more. Such a late success returns the whole budget and not the exact time.
        return done() ? seconds : -1.0;
    }
    static engine::Rigidbody* HipsOf(GameObject* ragdoll) {
        return ragdoll->transform().Find(engine::kRigHipsPath)->gameObject().GetComponent<engine::Rigidbody>();
    }
};

TEST_F(RagdollWakeUpTest, AKnockedDownNpcGetsUpUnderItsHipsWithTheRagdollsHealth) {
    HumanoidNPC* npc = Take({0, 0, 0});
    HumanoidStatusNPC* s = Status(npc);
    s->ReplaceOnRagdoll(true, DamageType::Bullet);
    // These pointers are taken now because the status drops its ragdoll reference on waking, while
    // the pool checks at the end still need the objects.
    GameObject* ragdoll = s->currentRagdoll.get();
    RagdollWakeUper* wakeUp = s->currentWakeUper.get();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(wakeUp, nullptr);
    auto* lying = wakeUp->rdStatus.get();
    ASSERT_NE(lying, nullptr);
    GameObject* sensor = nullptr;
    // A receiver may have no sensor, so the loop skips nulls and keeps the last sensor it finds.
    for (const auto& r : lying->damageRecievers)
        if (r->RecieverSensor) sensor = r->RecieverSensor.get();
    ASSERT_NE(sensor, nullptr);
    // The hit lands on the ragdoll's own status while the NPC is away. The NPC's health must read
    // 100 - 7 = 93 once it is back, which shows that the damage was carried over.
    lying->OnHit(DamageType::Bullet, nullptr, 7.f, Vec3::zero(), Vec3::forward(), 0.f);
    EXPECT_EQ(wakeUp->CurrentState, RagdollState::Ragdolled);

    Vec3 hipsAt;
    const double rose = StepUntil(
        [&] {
            // The condition also stores the hip position at the first poll that finds the state
            // changed. That is the spot the NPC is compared with later, after the helper has gone
            // back to its pool.
            if (wakeUp->CurrentState == RagdollState::Ragdolled) return false;
            hipsAt = wakeUp->rdHipPosition;
            return true;
        },
        15.0);
    // The margin of 0.05 s allows for step rounding around 2 s. A timeout gives -1 and fails here
    // too, so one check covers both rising too early and never rising.
    ASSERT_GE(rose, 1.95) << "never before 2 s after the knock-down";
    ASSERT_TRUE(StepUntil([&] { return npc->gameObject().activeSelf(); }, 5.0) >= 0.0);
    const Vec3 at = npc->transform().position();
    // Height is left out of the distance because hips and the NPC's root need not be at the same
    // level; the next check covers the ground.
    EXPECT_LT(Vec3(at.x - hipsAt.x, 0.f, at.z - hipsAt.z).magnitude(), 0.05f) << "under the stored hips";
    EXPECT_NEAR(at.y, 0.f, 0.05f) << "on the ground";
    EXPECT_FLOAT_EQ(s->Health.Current, 93.f);
    EXPECT_FALSE(pools->IsInUse(ragdoll));
    EXPECT_FALSE(pools->IsInUse(&wakeUp->gameObject()));
    EXPECT_FALSE(pools->IsInUse(sensor));
    EXPECT_EQ(s->currentRagdoll.get(), nullptr);
    EXPECT_FALSE(Game::Combat::EntityManager::Instance().livingRagdolls.count(Ref<Game::Enemy::RagdollStatus>(lying)));
}

TEST_F(RagdollWakeUpTest, TenWakeUpsLeaveOneMarkOnEachRagdollsHips) {
    HumanoidNPC* npc = Take({0, 0, 0});
    HumanoidStatusNPC* s = Status(npc);
    std::vector<GameObject*> used;
    for (int i = 0; i < 10; ++i) {
        s->ReplaceOnRagdoll(true, DamageType::Bullet);
        ASSERT_NE(s->currentRagdoll.get(), nullptr) << i;
        // The pool may hand out a body again or a different one, so the distinct ragdolls are
        // gathered and later checked one by one.
        if (std::find(used.begin(), used.end(), s->currentRagdoll.get()) == used.end()) used.push_back(s->currentRagdoll.get());
        // The NPC must be active again before the next round can knock it down.
        ASSERT_GE(StepUntil([&] { return npc->gameObject().activeSelf(); }, 15.0), 0.0) << i;
    }
    // A mark added at each knock-down would pile up on a reused body: one ragdoll serving all ten
    // rounds would carry 10 marks instead of 1.
    for (GameObject* r : used)
        EXPECT_EQ(r->transform().Find(engine::kRigHipsPath)->gameObject().GetComponents<Game::Enemy::RagdollMark>().size(), 1u);
}

TEST_F(RagdollWakeUpTest, RollingBonesKeepItDownAndAHitWhileRisingKnocksItBack) {
    HumanoidNPC* npc = Take({0, 0, 0});
    HumanoidStatusNPC* s = Status(npc);
    s->ReplaceOnRagdoll(true, DamageType::Bullet);
    RagdollWakeUper* wakeUp = s->currentWakeUper.get();
    engine::Rigidbody* hips = HipsOf(s->currentRagdoll.get());
    for (int i = 0; i < 5 * 60; ++i) {
        // Sideways speed is written anew before each step, since contact with the ground would
        // otherwise slow the body. The vertical part is kept so that gravity still acts. 300 such
        // steps make 5 s, well past the 2 s minimum.
        hips->SetVelocity({1.f, hips->velocity().y, 0.f});
        Step();
    }
    EXPECT_EQ(wakeUp->CurrentState, RagdollState::Ragdolled) << "bones faster than 0.1 m/s: it stays down";

    // Nothing drives the hips any more, so the body settles and starts to rise by itself.
    ASSERT_GE(StepUntil([&] { return wakeUp->CurrentState != RagdollState::Ragdolled; }, 10.0), 0.0);
    auto* part = wakeUp->rdStatus->damageRecievers.front().get();
    part->OnHit(DamageType::Bullet, nullptr, 1.f, part->transform().position(), Vec3::forward(), 0.f);
    EXPECT_EQ(wakeUp->CurrentState, RagdollState::Ragdolled);
    // 1.5 s is shorter than the 2 s minimum, so a check that started over at the hit cannot have
    // let the body up yet.
    StepSeconds(1.5);
    EXPECT_EQ(wakeUp->CurrentState, RagdollState::Ragdolled) << "the check starts over";
}

TEST_F(RagdollWakeUpTest, AHumansRagdollStillMovingAfterTenSecondsPushesHeavyBodiesAndLosesHealth) {
    auto* human = GameObject::Create("Human")->AddComponent<Game::Character::Human>();
    human->Initialization(true);
    // No NPC is involved here: ragdoll and helper come straight from the pool and are joined by
    // hand, and Init names the human as the owner whose health is at stake.
    GameObject* ragdoll = pools->GetFromPool(kRagdoll, {0.f, 0.5f, 0.f}, engine::Quat::identity());
    auto* wakeUp = pools->GetFromPool<RagdollWakeUper>(engine::Templates::Prototype(kWakeUp));
    wakeUp->transform().SetParent(ragdoll->transform().Find(engine::kRigHipsPath));
    wakeUp->Init(&human->gameObject(), 100.f, 100.f, {}, Faction::Civilian);
    GameObject* crate = GameObject::Create("Crate");
    crate->layer = kBigDynamic;
    crate->transform().SetPosition({-4.f, 0.5f, 0.f});  // behind the rolling body
    crate->AddComponent<engine::BoxCollider>();
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    engine::Rigidbody* hips = HipsOf(ragdoll);
    auto roll = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            // The direction flips every 30 steps, so the hips keep 1 m/s, above the 0.1 m/s limit,
            // yet cover only about half a metre each way. The body thus stays clear of the crate
            // at x = -4, whose movement must come from the push.
            hips->SetVelocity({(i / 30) % 2 ? 1.f : -1.f, hips->velocity().y, 0.f});  // to and fro
            Step();
        }
    };
    // Stops half a second short of the 10 s limit, when no health may have been lost yet.
    roll(9.5);
    EXPECT_FLOAT_EQ(human->Health.Current, 100.f);
    const Vec3 crateAt = crateBody->transform().position();
    // 9.5 + 2.2 = 11.7 s leaves room for two one-second checks past the limit, so health is at
    // most 100 - 2 * 10 = 80.
    roll(2.2);
    EXPECT_GT((crateBody->transform().position() - crateAt).magnitude(), 0.2f) << "pushed away";
    // 10 at each one-second check past 10 s (the limbs straightened meanwhile
    // may knock the ground and cost more).
    EXPECT_LE(human->Health.Current, 80.f);
    // Knocks make the exact health unpredictable, so the next second is measured against the value
    // read here.
    const float after = human->Health.Current;
    roll(1.0);
    EXPECT_LE(human->Health.Current, after - 10.f);
}

TEST_F(RagdollWakeUpTest, ADrowningRagdollDiesFloatsAndGoesBackWholeOutOfSight) {
    Game::Character::Player* player = Hero({0.f, 3.f, -8.f});
    (void)player;
    HumanoidNPC* npc = Take({0, 0, 0});
    HumanoidStatusNPC* s = Status(npc);
    s->ReplaceOnRagdoll(true, DamageType::Bullet);
    GameObject* ragdoll = s->currentRagdoll.get();
    RagdollWakeUper* wakeUp = s->currentWakeUper.get();
    // The first argument is the water's surface height, the 2 that the hips are compared with
    // below. The NPC's status must report death at once, before any step runs.
    wakeUp->rdStatus->Drowning(2.f, 1.f);
    EXPECT_TRUE(s->Dead);
    engine::Rigidbody* hips = HipsOf(ragdoll);
    EXPECT_NE(hips->gameObject().GetComponent<Game::Combat::RagdollDrowning>(), nullptr);
    StepSeconds(4.0);
    // Afloat: the 70 kg body hangs on the hips, which bob about 0.6 m under the surface.
    EXPECT_NEAR(hips->transform().position().y, 2.f, 0.75f);
    // Though dead, the body stays out of the pool while nothing hides it from the hero.
    EXPECT_TRUE(pools->IsInUse(ragdoll));

    GameObject* wall = GameObject::Create("Wall");
    // The wall stands at z = -4, halfway between the hero at z = -8 and the ragdoll near z = 0,
    // and is large enough to cut the line between them.
    wall->transform().SetPosition({0.f, 2.f, -4.f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({10.f, 10.f, 0.5f});
    Step(3);
    EXPECT_FALSE(pools->IsInUse(ragdoll)) << "the whole ragdoll went back";
    // The hips outlive the return to the pool, so the floating component has to be gone or the
    // next user of this ragdoll would inherit it.
    EXPECT_EQ(hips->gameObject().GetComponent<Game::Combat::RagdollDrowning>(), nullptr);
}

}  // namespace
