// The hit bursts as a damageable entity shows them: blood from the pool or
// from its own systems, one sparks burst per hit at its point, no effect for
// unknown kinds, the next scene's effect after a change, and hitfx's cap.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/HitEffects.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/Headless.h"

using Game::Character::DamageType;
using Game::Character::HitEffectType;
using Game::Character::HitEntity;
using Game::Combat::BloodHitEffect;
using Game::Combat::SparksHitEffect;
using Game::GlobalComponent::PoolManager;

namespace {

constexpr const char* kBloodTemplate = "TestBloodSplat";
constexpr const char* kExplosionTemplate = "TestHitExplosion";

// A system that stays still where it is emitted, in world space.
engine::ParticleSystem* StillSystem(engine::GameObject& parent) {
    engine::GameObject* go = engine::GameObject::Create("System", &parent.transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.f;
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->shape.enabled = false;
    ps->emission.enabled = false;
    ps->Stop();
    return ps;
}

class TestHitfx : public Game::Combat::hitfx {
public:
    using hitfx::OnCollisionEnter;
};

class HitEffectsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Game::Combat::EntityManager::ResetInstance();
        engine::Templates::Register(kBloodTemplate, [](engine::GameObject& g) { g.tag = "Splat"; });
        engine::Templates::Register(kExplosionTemplate, [](engine::GameObject&) {});
        pool = engine::GameObject::Create("Pools")->AddComponent<PoolManager>();
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }
    HitEntity* Victim(HitEffectType kind) {
        auto* e = engine::GameObject::Create("Victim")->AddComponent<HitEntity>();
        e->HitEffect = kind;
        e->Initialization(true);
        return e;
    }
    BloodHitEffect* Blood(bool withTemplates, engine::ParticleSystem** system) {
        engine::GameObject* go = engine::GameObject::Create("Blood");
        *system = StillSystem(*go);
        auto* blood = go->AddComponent<BloodHitEffect>();
        if (withTemplates) blood->BloodSFXPrefabs = {kBloodTemplate};
        return blood;
    }
    SparksHitEffect* Sparks(engine::ParticleSystem** system) {
        engine::GameObject* go = engine::GameObject::Create("Sparks");
        auto* sparks = go->AddComponent<SparksHitEffect>();
        *system = StillSystem(*go);
        sparks->m_Particles = {engine::Ref<engine::ParticleSystem>(*system)};
        return sparks;
    }
    PoolManager* pool = nullptr;
};

TEST_F(HitEffectsTest, BloodWithTemplatesPlacesAPooledCopyForFiveSeconds) {
    engine::ParticleSystem* own = nullptr;
    Blood(true, &own);
    const engine::Vec3 at{2.f, 1.f, -3.f};
    Victim(HitEffectType::Blood)->OnHit(DamageType::Bullet, nullptr, 10.f, at, {}, 0.f);
    ASSERT_EQ(pool->ItemInUseCount, 1);
    const std::vector<engine::GameObject*> shown = engine::GameObject::FindGameObjectsWithTag("Splat");
    ASSERT_EQ(shown.size(), 1u);
    engine::GameObject* copy = shown.front();
    EXPECT_FLOAT_EQ(copy->transform().position().z, -3.f);
    EXPECT_FALSE(own->isPlaying());
    StepSeconds(4.8);
    EXPECT_TRUE(pool->IsInUse(copy));
    StepSeconds(0.4);
    EXPECT_FALSE(pool->IsInUse(copy));
    EXPECT_FALSE(own->isPlaying());
}

TEST_F(HitEffectsTest, BloodWithoutTemplatesPlaysItsOwnSystemsAtTheHit) {
    engine::ParticleSystem* own = nullptr;
    BloodHitEffect* blood = Blood(false, &own);
    Victim(HitEffectType::Blood)->OnHit(DamageType::Bullet, nullptr, 10.f, {5.f, 0.f, 0.f}, {}, 0.f);
    EXPECT_TRUE(own->isPlaying());
    EXPECT_FLOAT_EQ(blood->transform().position().x, 5.f);
    EXPECT_EQ(pool->ItemInUseCount, 0);
}

TEST_F(HitEffectsTest, TwoSparksHitsInOneFrameBurstAtBothPoints) {
    engine::ParticleSystem* system = nullptr;
    Sparks(&system)->countEmit = 3;
    HitEntity* car = Victim(HitEffectType::Sparks);
    car->OnHit(DamageType::Bullet, nullptr, 1.f, {1.f, 0.f, 0.f}, {}, 0.f);
    car->OnHit(DamageType::Bullet, nullptr, 1.f, {9.f, 0.f, 0.f}, {}, 0.f);
    ASSERT_EQ(system->particleCount(), 6);
    int atFirst = 0, atSecond = 0;
    for (const engine::Particle& p : system->particles()) {
        atFirst += std::abs(p.position.x - 1.f) < 0.01f;
        atSecond += std::abs(p.position.x - 9.f) < 0.01f;
    }
    EXPECT_EQ(atFirst, 3);
    EXPECT_EQ(atSecond, 3);
    EXPECT_FALSE(system->isPlaying());  // a burst, not a restart
}

TEST_F(HitEffectsTest, AnUnknownKindShowsNothing) {
    engine::ParticleSystem* sparks = nullptr;
    engine::ParticleSystem* blood = nullptr;
    Sparks(&sparks);
    Blood(false, &blood);
    Victim(static_cast<HitEffectType>(2))->OnHit(DamageType::Bullet, nullptr, 1.f, {}, {}, 0.f);
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_FALSE(blood->isPlaying());
}

TEST_F(HitEffectsTest, AfterTheEffectsSceneIsGoneTheNextOneTakesOver) {
    engine::ParticleSystem* oldSystem = nullptr;
    SparksHitEffect* old = Sparks(&oldSystem);
    HitEntity* car = Victim(HitEffectType::Sparks);
    engine::Object::Destroy(&old->gameObject());
    Step();
    EXPECT_EQ(SparksHitEffect::Instance(), nullptr);
    car->OnHit(DamageType::Bullet, nullptr, 1.f, {}, {}, 0.f);  // nothing to show, nothing reached

    engine::ParticleSystem* newSystem = nullptr;
    SparksHitEffect* fresh = Sparks(&newSystem);
    car->OnHit(DamageType::Bullet, nullptr, 1.f, {4.f, 0.f, 0.f}, {}, 0.f);
    EXPECT_EQ(SparksHitEffect::Instance(), fresh);
    EXPECT_EQ(newSystem->particleCount(), 1);
}

TEST_F(HitEffectsTest, ThePlaceableSiblingsBurstWhereTheyAreToldAndTheSplashCountsDown) {
    engine::GameObject* sprayObject = engine::GameObject::Create("Spray");
    engine::ParticleSystem* spray = StillSystem(*sprayObject);
    auto* water = sprayObject->AddComponent<Game::Combat::WaterSpraySFX>();
    engine::GameObject* sparksObject = engine::GameObject::Create("SparksSFX");
    engine::ParticleSystem* sparks = StillSystem(*sparksObject);
    sparksObject->AddComponent<Game::Combat::SparksSFX>();
    EXPECT_EQ(Game::Combat::WaterSpraySFX::Instance(), water);
    Game::Combat::WaterSpraySFX::Instance()->Emit({0.f, 0.f, 7.f});
    EXPECT_TRUE(spray->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_FLOAT_EQ(sprayObject->transform().position().z, 7.f);
    Game::Combat::SparksSFX::Instance()->Emit({});
    EXPECT_TRUE(sparks->isPlaying());

    engine::GameObject* bloodObject = engine::GameObject::Create("BloodSFX");
    engine::ParticleSystem* blood = StillSystem(*bloodObject);
    bloodObject->AddComponent<Game::Combat::BloodSFX>()->BloodSFXPrefabs = {kBloodTemplate};
    Game::Combat::BloodSFX::Instance()->Emit({});
    EXPECT_EQ(pool->ItemInUseCount, 1);
    EXPECT_FALSE(blood->isPlaying());

    auto* splash = engine::GameObject::Create("Splash")->AddComponent<Game::Combat::BloodScreenSplash>();
    splash->Hit();
    EXPECT_FLOAT_EQ(splash->timeout, splash->FadeoutTimer);
    StepSeconds(0.5);
    EXPECT_NEAR(splash->timeout, 0.5f, 0.05f);
}

TEST_F(HitEffectsTest, HitfxSpawnsAnExplosionPerCollisionUpToItsCap) {
    auto* fx = engine::GameObject::Create("Crate")->AddComponent<TestHitfx>();
    fx->explosion = kExplosionTemplate;
    const engine::Collision collision{};
    for (size_t i = 0; i < TestHitfx::kMaxLiveCopies + 4; ++i) fx->OnCollisionEnter(collision);
    EXPECT_EQ(fx->LiveCopies(), TestHitfx::kMaxLiveCopies);
    StepSeconds(3.2);
    EXPECT_EQ(fx->LiveCopies(), 0u);
    fx->OnCollisionEnter(collision);
    EXPECT_EQ(fx->LiveCopies(), 1u);
}

}  // namespace
