// Effect areas on real triggers at a 0.01 s step: the damage area's ticks,
// its owner and zero hit vectors, the dead and the ignored, membership kept
// per collider, endless areas switched by enabling, the growing sphere, the
// initial overlap of each sensor shape, and the visual's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/AreaVFX.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "tests/support/Headless.h"

using engine::GameObject;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::HitEntity;

namespace {

// One received hit as the area passed it, kept so that a test can check the number of ticks as
// well as their owner and vectors.
struct HitRecord {
    DamageType type;
    HitEntity* owner;
    float damage;
    Vec3 pos, vector;
};

// Notes each hit and then hands it to the base class, so health, death and LastHitVector still
// change as they do for a plain entity.
class RecordingEntity : public HitEntity {
public:
    std::vector<HitRecord> hits;
    void OnHit(DamageType type, HitEntity* owner, float damage, Vec3 pos, Vec3 vector, float reduction) override {
        hits.push_back({type, owner, damage, pos, vector});
        HitEntity::OnHit(type, owner, damage, pos, vector, reduction);
    }
};

// Entities and areas are kinematic bodies that stay where they are put, so what is inside an area
// is decided by positions and radii alone. Tests usually call Activate and then count steps, 100
// of them to a second.
class EffectAreaTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, so that the finer step is in place when the base
        // prepares the clock.
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        Game::Combat::EntityManager::ResetInstance();
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }

    // An entity on a kinematic body with one capsule collider at `at`.
    RecordingEntity* Entity(Vec3 at, float health = 10000.f) {
        GameObject* go = GameObject::Create("Entity");
        go->transform().SetPosition(at);
        // A kinematic body is moved neither by gravity nor by contacts, so the entity keeps its
        // place for the whole test.
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::CapsuleCollider>();
        auto* e = go->AddComponent<RecordingEntity>();
        // The high default health outlasts the hits of every test here, so an entity dies only
        // where a test gives it less.
        e->Health.Setup(health, health);
        return e;
    }

    // A damage area (sphere of `radius`) built inactive, set by `setup`, then switched on.
    template <class Area = DamageOverTimeArea>
    Area* MakeArea(float radius, const std::type_identity_t<std::function<void(Area&)>>& setup = {}) {
        GameObject* go = GameObject::Create("Area");
        // The object stays inactive until setup has run, because enabling it already acts on the
        // duration: an area with a duration of 0 switches itself on at that moment.
        go->SetActive(false);
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* area = go->AddComponent<Area>();
        area->EffectDuration = 10.f;
        // A default std::function is empty and would throw when called, hence the check.
        if (setup) setup(*area);
        go->SetActive(true);
        return area;
    }
};

// Hits at 0, 1, 2 and 3 s make 4 of 100 each, so health falls by 400. An entity found by the
// overlap and also reported by the trigger must not be listed twice, or the count would double.
TEST_F(EffectAreaTest, TwoEntitiesInsideTakeOneHitPerPeriodFromTheInitiatorWithZeroVectors) {
    RecordingEntity* a = Entity({0.5f, 0.f, 0.f});
    RecordingEntity* b = Entity({-0.5f, 0.f, 0.5f});
    RecordingEntity* outside = Entity({10.f, 0.f, 0.f});
    HitEntity* initiator = GameObject::Create("Initiator")->AddComponent<HitEntity>();
    auto* area = MakeArea(2.f);
    Step();
    area->Activate(initiator);
    Step(305);  // 3.05 s: ticks at 0, 1, 2 and 3 s; the engine's enter and the overlap count once
    for (RecordingEntity* e : {a, b}) {
        ASSERT_EQ(e->hits.size(), 4u);
        for (const HitRecord& h : e->hits) {
            EXPECT_EQ(h.type, DamageType::Energy);
            EXPECT_EQ(h.owner, initiator);
            EXPECT_FLOAT_EQ(h.damage, 100.f);
            EXPECT_EQ(h.vector, Vec3::zero());
        }
        // The hit vector is zero, and normalising it by its own length would give NaN; the stored
        // vector has to stay finite.
        EXPECT_TRUE(std::isfinite(e->LastHitVector.x) && std::isfinite(e->LastHitVector.y));
        EXPECT_FLOAT_EQ(e->Health.Current, 10000.f - 400.f);
    }
    EXPECT_TRUE(outside->hits.empty());
}

// The weak entity has 50 health and dies from the first hit of 100. In 1.5 s a second tick falls
// due at 1 s, so a count of 1 shows that the dead are skipped and not just hit harmlessly.
TEST_F(EffectAreaTest, TheDeadLeaveTheListAndTheIgnoredAreNeverHit) {
    RecordingEntity* weak = Entity({0.5f, 0.f, 0.f}, 50.f);
    RecordingEntity* shooter = Entity({-0.5f, 0.f, 0.f});
    // The list is set before activation, so the shooter is already ignored when the initial
    // overlap is collected.
    auto* area = MakeArea(2.f, [&](DamageOverTimeArea& a) { a.SetIgnorable(std::vector<HitEntity*>{shooter}); });
    area->Activate();
    // No step has run since Activate, so the entity must come from the overlap check and not from
    // a trigger event.
    ASSERT_TRUE(area->IsListed(weak));
    Step(150);
    EXPECT_TRUE(weak->IsDead());
    EXPECT_EQ(weak->hits.size(), 1u);
    EXPECT_FALSE(area->IsListed(weak));
    EXPECT_TRUE(shooter->hits.empty());
    EXPECT_FALSE(area->IsListed(shooter));
}

// The owner stands 20 units away and is reached solely through the limb's RerouteEntity. The
// pooled entity is listed first and switched off before the first tick.
TEST_F(EffectAreaTest, ABodyPartStandsForItsEntityAndAPooledMemberIsSkipped) {
    RecordingEntity* owner = Entity({20.f, 0.f, 0.f});
    GameObject* limb = GameObject::Create("Limb");
    limb->transform().SetPosition({0.5f, 0.f, 0.f});
    limb->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    limb->AddComponent<engine::SphereCollider>();
    limb->AddComponent<Game::Enemy::BodyPartDamageReciever>()->RerouteEntity = engine::Ref<HitEntity>(owner);
    RecordingEntity* pooled = Entity({-0.5f, 0.f, 0.f});
    auto* area = MakeArea(2.f);
    area->Activate();
    EXPECT_TRUE(area->IsListed(owner));
    pooled->gameObject().SetActive(false);  // back in its pool while listed
    // In 0.1 s just the first tick falls due, hence one hit on the owner. The pooled entity has
    // none, so Activate itself deals no damage.
    Step(10);
    EXPECT_EQ(owner->hits.size(), 1u);
    EXPECT_TRUE(pooled->hits.empty());
    EXPECT_FALSE(area->IsListed(pooled));
}

// The entity has three colliders, and each leaves in turn, one by moving away and two by being
// disabled. The entry must last until the third is gone, so it cannot be dropped at the first
// exit.
TEST_F(EffectAreaTest, AnEntityStaysListedWhileAnyOfItsCollidersIsInside) {
    GameObject* body = GameObject::Create("Ragdoll");
    body->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* entity = body->AddComponent<RecordingEntity>();
    entity->Health.Setup(10000.f, 10000.f);
    std::vector<engine::SphereCollider*> parts;
    for (float x : {-0.5f, 0.f, 0.5f}) {
        GameObject* part = GameObject::Create("Part", &body->transform());
        part->transform().SetLocalPosition({x, 0.f, 0.f});
        auto* c = part->AddComponent<engine::SphereCollider>();
        c->SetRadius(0.2f);
        parts.push_back(c);
    }
    auto* area = MakeArea(2.f);
    area->Activate();
    // Changes to colliders reach the area through the physics step, so each one is given two steps
    // before the list is read.
    Step(2);
    ASSERT_TRUE(area->IsListed(entity));
    parts[0]->transform().SetLocalPosition({30.f, 0.f, 0.f});  // walks out
    Step(2);
    EXPECT_TRUE(area->IsListed(entity));
    parts[1]->SetEnabled(false);  // switched off inside
    Step(2);
    EXPECT_TRUE(area->IsListed(entity));
    parts[2]->SetEnabled(false);
    Step(2);
    EXPECT_FALSE(area->IsListed(entity));
}

// An area whose duration is practically zero, 0.0005 s included, counts as endless and follows the
// active state of its object. One with a real duration waits for Activate. In both cases the
// trigger collider is on exactly while the area is active.
TEST_F(EffectAreaTest, EndlessAreasSwitchWithTheirObject) {
    struct Case {
        float duration;
        bool activeOnEnable;
    };
    for (const Case& c : {Case{0.f, true}, Case{0.0005f, true}, Case{2.f, false}}) {
        SCOPED_TRACE(c.duration);
        auto* area = MakeArea(1.f, [&](DamageOverTimeArea& a) { a.EffectDuration = c.duration; });
        EXPECT_EQ(area->IsActive(), c.activeOnEnable);
        EXPECT_EQ(area->TriggerCollider->enabled(), c.activeOnEnable);
        area->gameObject().SetActive(false);
        EXPECT_FALSE(area->IsActive());
        EXPECT_FALSE(area->TriggerCollider->enabled());
    }
    auto* endless = MakeArea(1.f, [](DamageOverTimeArea& a) { a.EffectDuration = 0.f; });
    // A thousand steps are 10 s, far longer than the zero duration would last if it were taken as
    // a time.
    Step(1000);
    EXPECT_TRUE(endless->IsActive());
    endless->Deactivate();
    EXPECT_FALSE(endless->IsActive());
    auto* timed = MakeArea(1.f, [](DamageOverTimeArea& a) { a.EffectDuration = 2.f; });
    timed->Activate();
    // The timed area is checked at 1.99 s and at 2.01 s, one step to either side of its 2 s, so
    // rounding of the summed steps cannot decide the result.
    Step(199);
    EXPECT_TRUE(timed->IsActive());
    Step(2);
    EXPECT_FALSE(timed->IsActive());
}

// The radius starts at 1 and grows by 0.01 a step: 2.5 after 150 steps, and past 3 after about
// 200. Growth ends with the step that exceeds the maximum, so the radius settles slightly above 3
// and is not cut back to it.
TEST_F(EffectAreaTest, AGrowingAreaReachesJustOverItsMaxRadiusAndStays) {
    auto* area = MakeArea<EffectGrowingArea>(1.f, [](EffectGrowingArea& a) {
        a.MinRadius = 1.f;
        a.MaxRadius = 3.f;
        a.GrowPerSecond = 1.f;
    });
    area->Activate();
    Step(150);
    EXPECT_NEAR(area->currRadius, 2.5f, 0.02f);
    Step(52);
    EXPECT_GT(area->currRadius, 3.f);
    EXPECT_LT(area->currRadius, 3.02f);
    const float reached = area->currRadius;
    // Two more seconds would add 2 to the radius if growth went on. The area is still active, as
    // MakeArea gives it 10 s.
    Step(200);
    EXPECT_FLOAT_EQ(area->currRadius, reached);
    EXPECT_FLOAT_EQ(area->sphereTriggerCollider->radius(), reached);
    area->Deactivate();
    area->Activate();  // a reused area starts from its default radius
    EXPECT_FLOAT_EQ(area->currRadius, 1.f);
}

// The target fills z 2.4 to 2.8. Each sensor reaches it through one property of its shape, so a
// check that ignored the centre, the rotation or the direction would miss it.
TEST_F(EffectAreaTest, CheckTriggerFindsWhatAlreadyStandsInEachSensorShape) {
    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({0.f, 0.f, 2.6f});
    auto* targetCollider = target->AddComponent<engine::SphereCollider>();
    targetCollider->SetRadius(0.2f);
    struct Case {
        const char* name;
        std::function<engine::Collider*(GameObject&)> sensor;
    };
    const std::vector<Case> cases = {
        {"sphere with a centre offset",
         [](GameObject& g) {
             auto* s = g.AddComponent<engine::SphereCollider>();
             s->SetRadius(1.f);
             // With the offset the sphere reaches from z 1 to 3; around the origin it would end at
             // 1.
             s->SetCenter({0.f, 0.f, 2.f});
             return s;
         }},
        {"box turned with the area",
         [](GameObject& g) {
             g.transform().SetRotation(engine::Quat::Euler(0.f, 90.f, 0.f));
             auto* b = g.AddComponent<engine::BoxCollider>();
             // Half the length is 3, so the turned box reaches z 3. Without the turn it would
             // reach 0.25.
             b->SetSize({6.f, 1.f, 0.5f});  // long along its x, which the turn lays on world z
             return b;
         }},
        {"capsule along z",
         [](GameObject& g) {
             auto* c = g.AddComponent<engine::CapsuleCollider>();
             c->SetRadius(0.3f);
             // Half the height is 2.5, which just overlaps the target's near edge at 2.4.
             c->SetHeight(5.f);
             c->SetDirection(2);
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Sensor");
        go->SetActive(false);
        engine::Collider* sensor = c.sensor(*go);
        auto* area = go->AddComponent<EffectArea>();
        go->SetActive(true);
        const std::vector<engine::Collider*> found = area->CheckTrigger(sensor);
        // Exact equality also demands that the sensor's own collider is not among the results.
        EXPECT_EQ(found, std::vector<engine::Collider*>{targetCollider});
        // An empty layer mask selects no layer, so the same sensor in the same place must now find
        // nothing.
        area->AffectedLayers = 0;
        EXPECT_TRUE(area->CheckTrigger(sensor).empty());
        GameObject::Destroy(go);
        // Destruction takes effect with the step. Without it the old sensor would still stand here
        // and could turn up in the next case's result.
        Step();
    }
    // A sensor of another shape looks 1 m around the area.
    GameObject* go = GameObject::Create("Mesh sensor");
    // From z 1.8 a reach of 1 m extends to 2.8 and covers the target; from the origin it would
    // not.
    go->transform().SetPosition({0.f, 0.f, 1.8f});
    auto* mesh = go->AddComponent<engine::MeshCollider>();
    auto* area = go->AddComponent<EffectArea>();
    EXPECT_EQ(area->CheckTrigger(mesh), std::vector<engine::Collider*>{targetCollider});
}

// Each axis is scaled to the collider's radius times its multiplier, and a multiplier of 0 leaves
// that axis at 1. Radius 2 gives 2, 1 and 1; radius 4 gives 4, 1 and 2.
TEST_F(EffectAreaTest, TheAreaVisualScalesItsParticlesToTheRadius) {
    GameObject* go = GameObject::Create("Patch");
    go->SetActive(false);
    GameObject* flames = GameObject::Create("Flames", &go->transform());
    flames->AddComponent<engine::ParticleSystem>();
    auto* sample = go->AddComponent<engine::SphereCollider>();
    sample->SetRadius(2.f);
    auto* fx = go->AddComponent<Game::Combat::AreaVFX>();
    fx->EffectObjects = {engine::Ref<GameObject>(flames)};
    fx->ScaleMultiplier = {1.f, 0.f, 0.5f};
    fx->SampleCollider = engine::Ref<engine::SphereCollider>(sample);
    go->SetActive(true);
    Step();
    EXPECT_TRUE(fx->IsActive());
    EXPECT_EQ(flames->transform().localScale(), Vec3(2.f, 1.f, 1.f));
    // The radius is changed while the effect runs, so the scale has to be worked out again during
    // play and not just at the start.
    sample->SetRadius(4.f);
    Step();
    EXPECT_EQ(flames->transform().localScale(), Vec3(4.f, 1.f, 2.f));
    fx->StopEffect();
    EXPECT_FALSE(fx->IsActive());
    // Stopping has to reach the particle system on the child, not just the effect's own active
    // flag.
    EXPECT_FALSE(flames->GetComponent<engine::ParticleSystem>()->isEmitting());
}

}  // namespace
