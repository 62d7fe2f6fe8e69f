// The NPC's status on real bodies: contacts and the speed check knocking it
// over, the ragdoll's start and its captured looks, hits on the ragdoll's
// bones, drowning, and the death (crime, the pickup, no ragdoll left).
#include <gtest/gtest.h>

#include "engine/core/HumanoidBones.h"
#include "engine/core/Log.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/combat/effects/EffectDifferentiator.h"
#include "game/ui/items/PickUpManager.h"
#include "tests/game/combat/enemy/NpcFixture.h"

namespace {

using namespace npctest;
using Game::Character::DamageType;
using Game::Enemy::RagdollDamageReciever;

class NpcStatusTest : public NpcTest {
protected:
    // The ragdoll's receiver on a bone.
    static RagdollDamageReciever* Bone(HumanoidStatusNPC* s, engine::HumanBone bone) {
        for (auto* r : s->currentRagdoll->GetComponentsInChildren<RagdollDamageReciever>())
            if (r->gameObject().name == engine::HumanBoneName(bone)) return r;
        return nullptr;
    }
};

TEST_F(NpcStatusTest, ABodyRunningIntoTheNpcKnocksItOverAsTheContactRuleSays) {
    struct Case {
        const char* what;
        float from;   // z of the body; the NPC faces +z
        float speed;  // m/s toward the NPC
        bool big;
        bool falls;
    };
    // The rows frame the limit: a speed of 6 is too little, while 6 x 2 = 12 from behind and 4 x 3
    // = 12 for a vehicle are enough. The vehicle is the slower body, so only its factor can
    // explain the fall.
    const Case cases[] = {
        {"6 from behind, doubled", -1.5f, 6.f, false, true},
        {"6 from the front", 1.5f, 6.f, false, false},
        {"a vehicle at 4 from the front, tripled", 1.5f, 4.f, true, true},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten apart, so an earlier NPC or its ragdoll is out of the way of the next box.
        HumanoidNPC* npc = Take({x += 10.f, 0, 0});
        Step();
        GameObject* box = GameObject::Create("Box");
        if (c.big) box->layer = kBigDynamic;
        box->transform().SetPosition({x, 0.9f, c.from});
        box->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        auto* body = box->AddComponent<engine::Rigidbody>();
        // Without gravity the box flies level at 0.9, the middle of the capsule, and does not lose
        // speed on the ground.
        body->SetUseGravity(false);
        body->SetMass(500.f);
        body->SetVelocity({0.f, 0.f, c.from < 0.f ? c.speed : -c.speed});
        // The gap is 1.5 less half the box, 0.3, and the capsule radius, 0.3, so 0.9. That takes
        // 0.15 s at 6 m/s and 0.225 s at 4 m/s, both well inside the 0.4 s.
        StepSeconds(0.4);
        EXPECT_EQ(Status(npc)->currentRagdoll.get() != nullptr, c.falls);
        // The ragdoll stands in for the NPC, so exactly one of them is expected to be active.
        EXPECT_EQ(npc->gameObject().activeSelf(), !c.falls);
        engine::Object::Destroy(box);
    }
}

TEST_F(NpcStatusTest, ShovedTooFastItFallsOnlyAfterTheFirstTwoSeconds) {
    HumanoidNPC* npc = Take({0, 0, 0});
    // Moves the transform by a sixth of a metre each frame, at 60 frames a second, and sets no
    // velocity. The speed check therefore has to notice the change of position.
    auto shove = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            npc->transform().SetPosition(npc->transform().position() + Vec3(10.f / 60.f, 0.f, 0.f));  // 10 m/s
            Step();
        }
    };
    shove(1.8);
    EXPECT_EQ(Status(npc)->currentRagdoll.get(), nullptr) << "within its first 2 s it stays up";
    // A pause at rest takes the NPC's age from 1.8 s to 2.8 s, past the first two seconds, so the
    // next shove is the first one that may knock it over.
    StepSeconds(1.0);
    shove(2.5);
    EXPECT_NE(Status(npc)->currentRagdoll.get(), nullptr);
}

TEST_F(NpcStatusTest, TheRagdollStartsFromTheClampedLastHitAndLeavesTheEntityAlone) {
    HumanoidNPC* npc = Take({0, 0, 0});
    HumanoidStatusNPC* s = Status(npc);
    // The NPC starts with 100 health, so 80 leaves it alive while still being far above the clamp
    // tested below.
    s->OnHit(DamageType::Bullet, nullptr, 80.f, Vec3(0.f, 1.f, 0.f), Vec3::forward(), 0.f);
    ASSERT_FALSE(s->Dead);
    ASSERT_FLOAT_EQ(s->LastDamage, 80.f);
    s->ReplaceOnRagdoll(true, DamageType::Bullet);
    EXPECT_FLOAT_EQ(s->LastDamage, 80.f);
    // The damage is capped at 30 for the start velocity only; unclamped it would give 80 / 5 = 16.
    // LastDamage keeps its 80, as checked above.
    EXPECT_TRUE(s->ragdollStartVelocity == Vec3(0.f, 0.f, 6.f));  // 30 / 5 along the hit
    auto* hips = s->GetRagdollHips()->GetComponent<engine::Rigidbody>();
    // The start velocity must reach the physics body too, not just the field that records it.
    EXPECT_NEAR(hips->velocity().z, 6.f, 1e-4f);
    EXPECT_EQ(s->GetRagdollHips()->gameObject().layer, kSmallDynamic);
    EXPECT_FALSE(npc->gameObject().activeSelf());
}

TEST_F(NpcStatusTest, RagdollBonesPassTheirHitsOnWithTheirMultiplier) {
    struct Case {
        engine::HumanBone bone;
        float lost;
    };
    // With a hit of 2, the head's loss of 10 means a factor of 5 and the chest's loss of 2 a
    // factor of 1.
    for (const Case c : {Case{engine::HumanBone::Head, 10.f}, Case{engine::HumanBone::Chest, 2.f}}) {
        HumanoidNPC* npc = Take({0, 0, 0});
        HumanoidStatusNPC* s = Status(npc);
        s->ReplaceOnRagdoll(true, DamageType::Bullet);
        RagdollDamageReciever* part = Bone(s, c.bone);
        ASSERT_NE(part, nullptr);
        // While the NPC lies, damage is counted on the ragdoll's own status, so health is read
        // there and not on the NPC.
        Game::Enemy::RagdollStatus* lying = part->RdStatus.get();
        const float before = lying->Health.Current;
        part->OnHit(DamageType::Bullet, nullptr, 2.f, part->transform().position(), Vec3::forward(), 0.f);
        EXPECT_FLOAT_EQ(before - lying->Health.Current, c.lost);
        // Only the chest carries a sensor, made from the template that the fixture links as
        // BoneSource.
        EXPECT_EQ(part->RecieverSensor.get() != nullptr, c.bone == engine::HumanBone::Chest);
        pools->ReturnToPool(&npc->gameObject());
    }
}

TEST_F(NpcStatusTest, DrowningTakesTwelveTimesTheCounter) {
    HumanoidNPC* npc = Take({0, 0, 0});
    // A counter of 0.5 costs 12 x 0.5 = 6, taking 100 health to 94. The first argument is the
    // water's height, which the status must remember.
    Status(npc)->Drowning(-1.f, 0.5f);
    EXPECT_FLOAT_EQ(Status(npc)->Health.Current, 94.f);
    EXPECT_TRUE(Status(npc)->IsInWater);
    EXPECT_FLOAT_EQ(Status(npc)->LastWaterHeight, -1.f);
}

TEST_F(NpcStatusTest, APlayersKillIsOneCrimeAndAnotherKillerNone) {
    struct Case {
        Faction killer;
        float police;  // the player's relation with the police after
    };
    for (const Case c : {Case{Faction::Player, -1.f}, Case{Faction::Gang, 0.f}}) {
        // The change is added to the current value, so passing its negative brings the relation
        // back to 0. Without this the second row would start from the -1 left by the first.
        factions->ChangePlayerRelations(Faction::Police, -factions->GetPlayerRelationsValue(Faction::Police));
        HumanoidNPC* npc = Take({0, 0, 0});
        Status(npc)->Faction = Faction::Gang;  // no friend of the police: the kill alone counts
        // The killer is a bare hit source with the Player faction, not the hero, so the crime is
        // judged by the hitter's faction alone.
        Status(npc)->OnHit(DamageType::Bullet, Disturber(c.killer), 1000.f, Vec3::zero(), Vec3::forward(), 0.f);
        ASSERT_TRUE(Status(npc)->Dead);
        EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), c.police);
    }
}

TEST_F(NpcStatusTest, SpecialDeathsShowTheirLook) {
    if (!engine::Templates::Exists("TestLookRagdoll"))
        engine::Templates::Register("TestLookRagdoll", [](GameObject& r) {
            engine::Skeleton::BuildHumanoid(r.transform());
            auto* look = r.AddComponent<Game::Combat::EffectDifferentiator>();
            // The tests below address the effects by position, so the order matters: Net is index
            // 1 and Frypan is index 4.
            for (const char* name : {"Fire", "Net", "Ballon", "Bubble", "Frypan"})
                look->effects.emplace_back(GameObject::Create(name, &r.transform()));
        });
    auto* deaths = GameObject::Create("Deaths")->AddComponent<Game::Character::PlayerDieManager>();
    GameObject* special = engine::Templates::Prototype("TestLookRagdoll");
    // Both kinds lead to the same template, so any difference in look must come from the damage
    // kind and not from the ragdoll chosen.
    deaths->RagdolChangers = {{DamageType::Net, Ref<GameObject>(special)}, {DamageType::Frypan, Ref<GameObject>(special)}};
    struct Case {
        DamageType kind;
        // Frypan expects -1, which matches no index, so every effect must be hidden, even the one
        // that bears its name.
        int shown;  // the one effect shown, -1 none
    };
    for (const Case c : {Case{DamageType::Net, 1}, Case{DamageType::Frypan, -1}}) {
        HumanoidNPC* npc = Take({0, 0, 0});
        HumanoidStatusNPC* s = Status(npc);
        s->OnHit(c.kind, nullptr, 1000.f, Vec3::zero(), Vec3::forward(), 0.f);
        ASSERT_TRUE(s->Dead);
        const auto lying = engine::FindObjectsOfType<Game::Combat::EffectDifferentiator>();
        // Exactly one: the ragdoll this death left. It also shows that the search does not count
        // the template's prototype.
        ASSERT_EQ(lying.size(), 1u);
        Game::Combat::EffectDifferentiator* look = lying.front();
        // The pool knows which template an object came from; this tells the special ragdoll from
        // the NPC's usual one.
        EXPECT_EQ(pools->PrefabOf(&look->gameObject()), special);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(look->effects[size_t(i)]->activeSelf(), i == c.shown) << i;
        EXPECT_TRUE(look->isActualSpawm);
        // Takes the look out of the scene, so the next case again finds just one.
        pools->ReturnToPool(&look->gameObject());
    }
}

TEST_F(NpcStatusTest, WithTheRagdollPoolExhaustedTheDeathCompletesWithoutOne) {
    engine::Templates::Register("TestTinyRagdoll", [](GameObject&) {});
    GameObject* tiny = engine::Templates::Prototype("TestTinyRagdoll");
    // Uses up the whole allowance of this template, so the death's own request for a ragdoll must
    // come back empty.
    for (int i = 0; i < Game::GlobalComponent::PoolManager::kMaximumCount; ++i) ASSERT_NE(pools->GetFromPool(tiny), nullptr);
    auto* pickups = GameObject::Create("Pickups")->AddComponent<Game::UI::PickUpManager>();
    HumanoidNPC* npc = Take({0, 0, 0});
    HumanoidStatusNPC* s = Status(npc);
    s->Ragdoll = Ref<GameObject>(tiny);
    int died = 0;
    auto sub = s->DiedEvent.Subscribe([&] { ++died; });
    engine::Log::ClearCapture();
    s->OnHit(DamageType::Bullet, nullptr, 1000.f, Vec3::zero(), Vec3::forward(), 0.f);
    // The refusal is reported once, and the rest of the death still has to run: events, registry,
    // drop and the NPC's return to the pool.
    EXPECT_EQ(engine::Log::CountContaining("not inited!", engine::LogLevel::Error), 1);
    EXPECT_TRUE(s->Dead);
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(Game::Combat::EntityManager::Instance().EntityWasKilled(s));
    EXPECT_EQ(pickups->requests.size(), 1u);
    EXPECT_FALSE(pools->IsInUse(&npc->gameObject()));
}

TEST_F(NpcStatusTest, TheDropIsAHealthPackForAWeakPlayerElseMoney) {
    auto* pickups = GameObject::Create("Pickups")->AddComponent<Game::UI::PickUpManager>();
    Game::Character::Player* player = Hero({0.f, 0.f, -20.f});
    struct Case {
        float playerHealth;
        const char* kind;
    };
    // The two healths lie on either side of the limit for a weak player; the kind of drop depends
    // on the player, not on the NPC that died.
    for (const Case c : {Case{20.f, "HealthPack"}, Case{80.f, "Money"}}) {
        // Requests pile up over deaths, so they are cleared to let each case expect exactly one.
        pickups->requests.clear();
        player->Health.Current = c.playerHealth;
        HumanoidNPC* npc = Take({3, 0, 0});
        // Worked out before Die, since death returns the NPC to the pool. The drop belongs one
        // unit to its right.
        const Vec3 right = npc->transform().position() + npc->transform().right();
        // Takes the plain death, so the drop is tied to the NPC's own position and not to a body
        // still falling.
        Status(npc)->Ragdoll.reset();
        Status(npc)->Die();
        ASSERT_EQ(pickups->requests.size(), 1u);
        EXPECT_EQ(pickups->requests[0].kind, c.kind);
        EXPECT_LT((pickups->requests[0].position - right).magnitude(), 1e-4f);
    }
}

}  // namespace
