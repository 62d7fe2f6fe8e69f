// The radial blast on real colliders: the linear fall-off of damage and push,
// one hit per entity, the blocker wall (robots behind it still die), the
// minimum mass, NPCs thrown as ragdolls, props breaking loose, ignored
// objects, the refused range, stored values reused, a world changed mid-walk,
// the pooled visual of ExplosionSFX, and zero hit vectors at the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/combat/effects/Explosion.h"
#include "game/combat/effects/ExplosionSFX.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "tests/game/combat/enemy/NpcFixture.h"

using engine::GameObject;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Weapons::Explosion;

namespace {

constexpr const char* kBlast = "TestBlast";
constexpr const char* kBlastVisual = "TestBlastVisual";
constexpr int kTargetLayer = 9;
constexpr int kWallLayer = 20;

class RecordingEntity : public HitEntity {
public:
    std::vector<float> damages;
    std::vector<Vec3> vectors;
    std::function<void()> onHit;
    void OnHit(DamageType type, HitEntity* owner, float damage, Vec3 pos, Vec3 vector, float reduction) override {
        damages.push_back(damage);
        vectors.push_back(vector);
        HitEntity::OnHit(type, owner, damage, pos, vector, reduction);
        if (onHit) onHit();
    }
};

// A vehicle of a chosen kind.
class KindOfVehicle : public Game::Vehicle::DrivableVehicle {
public:
    Game::Vehicle::VehicleType kind = Game::Vehicle::VehicleType::Car;
    Game::Vehicle::VehicleType GetVehicleType() const override { return kind; }
};

class ExplosionTest : public npctest::NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        engine::Templates::Register(kBlast, [](GameObject& g) {
            auto* e = g.AddComponent<Explosion>();
            e->AffectedLayerMask = 1u << kTargetLayer;
            e->ExplosionBlockerLayerMask = 1u << kWallLayer;
            e->ExplosionRange = 10.f;
            e->MaxDamage = 100.f;
            e->MaxForce = 1000.f;
            e->ForceMultipliers.ragdoll = 1.f;
        });
        engine::Templates::Register(kBlastVisual, [](GameObject&) {});
    }
    Explosion* Blast(Vec3 at = Vec3::zero()) {
        return pools->GetFromPool(kBlast, at, engine::Quat::identity())->GetComponent<Explosion>();
    }
    // An entity whose nearest bound lies `d` m from the origin along +x.
    RecordingEntity* Target(float d, float health = 1000.f) {
        GameObject* go = GameObject::Create("Target");
        go->layer = kTargetLayer;
        go->transform().SetPosition({d + 0.1f, 0.f, 0.f});
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        auto* e = go->AddComponent<RecordingEntity>();
        e->Health.Setup(health, health);
        return e;
    }
    // A loose ragdoll part of `mass` kg, its nearest bound `d` m along +x.
    engine::Rigidbody* Part(float d, float mass) {
        GameObject* go = GameObject::Create("Part");
        go->layer = kTargetLayer;
        go->transform().SetPosition({d + 0.1f, 0.f, 0.f});
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(false);
        go->AddComponent<Game::Enemy::RagdollMark>();
        return rb;
    }
    Game::Enemy::HealthController* Robot(float d) {
        GameObject* go = GameObject::Create("Robot");
        go->layer = kTargetLayer;
        go->transform().SetPosition({d + 0.5f, 0.f, 0.f});
        go->AddComponent<engine::BoxCollider>();
        return go->AddComponent<Game::Enemy::HealthController>();
    }
    int BlastsInUse() const { return pools->ConfigOf(kBlast)->ItemsInUse; }
};

TEST_F(ExplosionTest, DamageAndPushFallOffLinearlyWithTheDistance) {
    struct Case {
        float distance;
        float share;  // of MaxDamage and MaxForce
    };
    for (const Case& c : {Case{0.5f, 0.95f}, Case{2.5f, 0.75f}, Case{5.f, 0.5f}, Case{9.99f, 0.001f}}) {
        SCOPED_TRACE(c.distance);
        RecordingEntity* target = Target(c.distance);
        Blast()->Init(nullptr, 100.f, 10.f, 1000.f);
        ASSERT_EQ(target->damages.size(), 1u);
        EXPECT_NEAR(target->damages[0], 100.f * c.share, 0.05f);
        GameObject::DestroyImmediate(&target->gameObject());
        engine::Rigidbody* part = Part(c.distance, 10.f);
        Blast()->Init(nullptr, 100.f, 10.f, 1000.f);
        Step();
        EXPECT_NEAR(part->velocity().magnitude(), 1000.f * c.share / 10.f, 0.1f);
        GameObject::DestroyImmediate(&part->gameObject());
    }
    EXPECT_EQ(BlastsInUse(), 0);
}

TEST_F(ExplosionTest, ABodyHitThroughThreeCollidersIsDamagedOnce) {
    RecordingEntity* body = Target(3.f);
    body->gameObject().AddComponent<engine::BoxCollider>()->SetSize(Vec3::one() * 0.3f);
    body->gameObject().AddComponent<engine::CapsuleCollider>()->SetRadius(0.2f);
    GameObject* limb = GameObject::Create("Limb");
    limb->layer = kTargetLayer;
    limb->transform().SetPosition({-3.f, 0.f, 0.f});
    limb->AddComponent<engine::SphereCollider>();
    limb->AddComponent<Game::Enemy::BodyPartDamageReciever>()->RerouteEntity = engine::Ref<HitEntity>(body);
    Blast()->Init(nullptr);
    EXPECT_EQ(body->damages.size(), 1u);
}

TEST_F(ExplosionTest, AWallStopsDamageAndPushButNotTheRobotsDeath) {
    GameObject* wall = GameObject::Create("Wall");
    wall->layer = kWallLayer;
    wall->transform().SetPosition({2.f, 0.f, 0.f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 10.f, 10.f});
    RecordingEntity* behind = Target(4.f);
    engine::Rigidbody* part = Part(4.f, 10.f);
    part->transform().SetPosition({4.1f, 0.f, 1.f});
    Game::Enemy::HealthController* robot = Robot(4.f);
    RecordingEntity* open = Target(4.f);
    open->transform().SetPosition({-4.1f, 0.f, 0.f});
    Blast()->Init(nullptr);
    Step();
    EXPECT_TRUE(behind->damages.empty());
    EXPECT_LT(part->velocity().magnitude(), 0.01f);
    EXPECT_TRUE(robot->IsDead());
    EXPECT_EQ(open->damages.size(), 1u);
}

TEST_F(ExplosionTest, BodiesUnderTheMinimumMassAreNotPushed) {
    struct Case {
        float mass;
        bool pushed;
    };
    for (const Case& c : {Case{4.f, false}, Case{4.5f, true}, Case{50.f, true}}) {
        SCOPED_TRACE(c.mass);
        engine::Rigidbody* part = Part(5.f, c.mass);
        Blast()->Init(nullptr);
        Step();
        EXPECT_EQ(part->velocity().magnitude() > 1.f, c.pushed);
        GameObject::DestroyImmediate(&part->gameObject());
    }
}

TEST_F(ExplosionTest, ANearNpcIsThrownAsARagdollAwayAndUp) {
    npctest::HumanoidNPC* npc = Take({3.f, 0.f, 0.f});
    npc->gameObject().layer = kTargetLayer;
    Step();
    Explosion* blast = Blast({1.5f, -0.5f, 0.f});  // low and in front: the throw goes away and up
    blast->ChangeHumanOnRagdoll = true;
    blast->ForceMultipliers.human = 0.05f;
    blast->Init(nullptr, 10.f, 10.f);
    Step();
    Game::Enemy::HumanoidStatusNPC* s = Status(npc);
    EXPECT_FALSE(s->Dead);
    EXPECT_FALSE(npc->gameObject().activeSelf());
    engine::Transform* hips = s->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    const Vec3 v = hips->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0.f);
    EXPECT_GT(v.y, 0.f);
    EXPECT_TRUE(std::isfinite(v.magnitude()));
}

TEST_F(ExplosionTest, AVehicleIsPushedAwayUpAndTurnedByItsKindsMultiplier) {
    struct Case {
        Game::Vehicle::VehicleType kind;
        float multiplier;  // the blast's ForceMultipliers for the kind
    };
    for (const Case c : {Case{Game::Vehicle::VehicleType::Car, 2.f}, Case{Game::Vehicle::VehicleType::Tank, 0.3f}}) {
        SCOPED_TRACE(c.multiplier);
        GameObject* root = GameObject::Create("Vehicle");
        root->transform().SetPosition({5.f, 2.f, 0.f});  // its nearest bound 4 m off, clear of the ground
        root->SetActive(false);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetMass(1000.f);
        body->SetUseGravity(false);
        root->AddComponent<KindOfVehicle>()->kind = c.kind;
        GameObject* shell = GameObject::Create("Status", &root->transform());
        shell->layer = kTargetLayer;
        shell->AddComponent<engine::BoxCollider>()->SetSize({2.f, 2.f, 2.f});
        auto* status = shell->AddComponent<Game::Vehicle::VehicleStatus>();
        root->SetActive(true);
        status->Health.Setup(100000.f, 100000.f);
        Step();
        Explosion* blast = Blast({0.f, 2.f, 0.f});
        blast->ChangeHumanOnRagdoll = true;
        blast->Init(nullptr, 100.f, 10.f, 1000.f);
        Step();  // the impulse is taken at the next physics step
        const float push = c.multiplier * 1000.f * 0.6f / body->mass();  // m/s along the line
        EXPECT_NEAR(body->velocity().x, push, 0.05f * push);
        EXPECT_GE(body->velocity().y, 0.3f * push * 0.95f);  // and up by 0.3 to 1 of it
        EXPECT_LE(body->velocity().y, push * 1.05f);
        EXPECT_GT(body->angularVelocity().magnitude(), 0.f);
        EXPECT_TRUE(std::isfinite(body->angularVelocity().magnitude()));
        EXPECT_NEAR(status->LastDamage, 60.f, 0.5f);
        engine::Object::Destroy(root);
        Step();
    }
}

TEST_F(ExplosionTest, APropBreaksLooseAndIgnoredObjectsAreSkipped) {
    GameObject* bench = GameObject::Create("Bench");
    bench->layer = kTargetLayer;
    bench->transform().SetPosition({3.f, 0.f, 0.f});
    bench->AddComponent<engine::BoxCollider>();
    auto* prop = bench->AddComponent<Game::GlobalComponent::PseudoDynamicObject>();
    GameObject* owner = GameObject::Create("Owner");
    RecordingEntity* child = Target(2.f);
    child->transform().SetParent(&owner->transform());
    RecordingEntity* itself = Target(-4.f);
    itself->transform().SetPosition({-4.f, 0.f, 0.f});
    Blast()->Init(nullptr, {owner, &itself->gameObject()});
    EXPECT_TRUE(prop->alreadyDynamic());
    EXPECT_TRUE(child->damages.empty());
    EXPECT_TRUE(itself->damages.empty());
}

TEST_F(ExplosionTest, ARangeOfZeroOrLessIsRefusedAndTheLastValuesAreKept) {
    RecordingEntity* target = Target(1.f);
    Explosion* blast = Blast();
    blast->Init(nullptr, 40.f, 5.f, 200.f);
    ASSERT_EQ(target->damages.size(), 1u);
    EXPECT_NEAR(target->damages[0], 40.f * 0.8f, 0.05f);
    for (float range : {0.f, -3.f, std::nanf("")}) {
        Blast()->Init(nullptr, 40.f, range);
        EXPECT_EQ(target->damages.size(), 1u);
    }
    EXPECT_FLOAT_EQ(blast->ExplosionRange, 5.f);
    Blast()->Init(nullptr);  // the same pooled blast: the two-argument form reuses its last values
    ASSERT_EQ(target->damages.size(), 2u);
    EXPECT_NEAR(target->damages[1], 40.f * 0.8f, 0.05f);
    EXPECT_FLOAT_EQ(blast->MaxForce, 200.f);
    EXPECT_EQ(BlastsInUse(), 0);
}

TEST_F(ExplosionTest, AHitThatTakesAnotherListedObjectAwayIsSafe) {
    RecordingEntity* first = Target(1.f);  // created first: visited first
    RecordingEntity* destroyed = Target(2.f);
    RecordingEntity* pooled = Target(3.f);
    first->onHit = [&] {
        GameObject::DestroyImmediate(&destroyed->gameObject());
        pooled->gameObject().SetActive(false);
    };
    Blast()->Init(nullptr);
    EXPECT_EQ(first->damages.size(), 1u);
    EXPECT_TRUE(pooled->damages.empty());
}

TEST_F(ExplosionTest, TheVisualIsPooledForItsTimeAndABlastAtTheCentreGivesZeroVectors) {
    RecordingEntity* around = Target(0.f);  // the blast sits inside it
    around->transform().SetPosition(Vec3::zero());
    around->GetComponent<engine::SphereCollider>()->SetRadius(0.5f);
    Blast()->Init(nullptr);  // no ExplosionSFX in the scene: nothing shown, nothing fails
    ASSERT_EQ(around->damages.size(), 1u);
    EXPECT_EQ(around->vectors[0], Vec3::zero());
    EXPECT_TRUE(std::isfinite(around->LastHitVector.x));

    auto* sfx = GameObject::Create("ExplosionSFX")->AddComponent<Game::Weapons::ExplosionSFX>();
    Explosion* blast = Blast({0.f, 0.f, 20.f});
    blast->ExplosionFxPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kBlastVisual));
    blast->Init(nullptr);
    EXPECT_EQ(sfx->ExplosionPrefab.get(), blast->ExplosionFxPrefab.get());
    ASSERT_TRUE(pools->HasPool(kBlastVisual));
    EXPECT_EQ(pools->ConfigOf(kBlastVisual)->ItemsInUse, 1);
    StepSeconds(2.9);
    EXPECT_EQ(pools->ConfigOf(kBlastVisual)->ItemsInUse, 1);
    StepSeconds(0.2);
    EXPECT_EQ(pools->ConfigOf(kBlastVisual)->ItemsInUse, 0);
}

}  // namespace
