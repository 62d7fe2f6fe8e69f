// The launchers' templates on real physics: a rocket fired at a target 20 m
// away blows up at the contact, hurting less with distance, and the rocket, the blast and its visual go
// back to their pools; a grenade shell's patch burns for its duration and
// hurts someone walking into it.
#include <gtest/gtest.h>

#include "content/Layers.h"
#include "content/templates/weapons/Projectiles.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/effects/ExplosionSFX.h"
#include "game/combat/weapons/RangeWeaponProjectile.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/Headless.h"

using engine::GameObject;
using engine::Vec3;
using Game::Character::HitEntity;
using Game::GlobalComponent::PoolManager;
using Game::Weapons::RangeWeaponProjectile;

namespace {

class ProjectileTemplatesTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // Set before the base set-up runs so that it already holds there. The finer step suits a
        // fast rocket and a short walk.
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        content::ApplyLayers();
        // The entity manager is one shared instance, so it is reset here and again in TearDown to
        // keep people from one test out of the next.
        Game::Combat::EntityManager::ResetInstance();
        content::RegisterProjectileTemplates();
        pools = GameObject::Create("Pools")->AddComponent<PoolManager>();
        GameObject::Create("ExplosionSFX")->AddComponent<Game::Weapons::ExplosionSFX>();
        owner = GameObject::Create("Hero")->AddComponent<HitEntity>();
        owner->Initialization(true);
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }
    // Makes a target that stays where it is put: its body is kinematic, so neither gravity nor a
    // blast moves it. The default health of 1000 is high so that a target can live through a hit
    // and have its damage read; a test passes less when the target should die.
    HitEntity* Person(Vec3 at, float health = 1000.f) {
        GameObject* go = GameObject::Create("Person");
        go->layer = content::Layer::kCharacter;
        go->transform().SetPosition(at);
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* c = go->AddComponent<engine::CapsuleCollider>();
        c->SetHeight(1.8f);
        c->SetRadius(0.3f);
        auto* e = go->AddComponent<HitEntity>();
        e->Health.Setup(health, health);
        return e;
    }
    // Gives back a launcher ready to fire: initialised, owned by the hero and loaded with four
    // rounds. The wait comes last, because an attack made sooner would fall within the first
    // shot's delay.
    RangeWeaponProjectile* Launcher(const char* kind) {
        GameObject* go = engine::Instantiate(kind, engine::Placement{});
        go->transform().SetPosition({0.f, 0.f, -0.9f});
        auto* gun = go->GetComponent<RangeWeaponProjectile>();
        gun->Init();
        gun->SetWeaponOwner(owner);
        gun->SetAmmoInCartridgeCount(4);
        StepSeconds(1.5);  // past the first shot's delay
        return gun;
    }
    // A pool may not exist until its template has been used, so a missing one counts as zero
    // instead of being asked for its config.
    int InUse(const char* kind) const { return pools->HasPool(kind) ? pools->ConfigOf(kind)->ItemsInUse : 0; }
    PoolManager* pools = nullptr;
    HitEntity* owner = nullptr;
};

TEST_F(ProjectileTemplatesTest, ARocketBlowsUpAtTheContactAndEverythingGoesBack) {
    // The first target stands straight ahead and takes the contact. The others stand 2 and 4.5
    // units to either side at the same depth, so their damage differs by distance from the blast.
    HitEntity* nearest = Person({0.f, 0.f, 20.f}, 100.f);
    HitEntity* middle = Person({2.f, 0.f, 20.f});
    HitEntity* far = Person({-4.5f, 0.f, 20.f});
    RangeWeaponProjectile* gun = Launcher(content::kRocketLauncherTemplate);
    gun->Attack(owner, Vec3::forward());
    // Checked before a step runs: the attack itself takes the rocket from its pool.
    ASSERT_EQ(InUse(content::kRocketTemplate), 1);
    // Long enough for the flight of about 20 units and the blast, yet short enough that the visual
    // is still showing.
    StepSeconds(0.6);
    EXPECT_TRUE(nearest->IsDead());
    EXPECT_GT(middle->LastDamage, far->LastDamage);
    // Being above zero puts the target 4.5 units away inside the blast, so the comparison before
    // it is between two real hits.
    EXPECT_GT(far->LastDamage, 0.f);
    EXPECT_EQ(middle->LastHitOwner.get(), owner);
    EXPECT_EQ(InUse(content::kRocketTemplate), 0);
    EXPECT_EQ(InUse(content::kRocketExplosionTemplate), 0);
    EXPECT_EQ(InUse(content::kBlastVisualTemplate), 1);
    StepSeconds(3.1);
    EXPECT_EQ(InUse(content::kBlastVisualTemplate), 0);
}

TEST_F(ProjectileTemplatesTest, AShellLeavesABurningPatchThatHurtsWhoWalksIn) {
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = content::Layer::kTerrain;
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<engine::BoxCollider>()->SetSize({100.f, 1.f, 100.f});
    RangeWeaponProjectile* gun = Launcher(content::kGrenadeLauncherTemplate);
    // Raised to 1 after the helper placed it, so the shell has height to fall from. Aimed 0.3 down
    // for 1 forward, a straight path would meet the ground about 3.3 units ahead, and the fall
    // shortens that.
    gun->transform().SetPosition({0.f, 1.f, 0.f});
    gun->Attack(owner, Vec3(0.f, -0.3f, 1.f));
    StepSeconds(1.5);
    ASSERT_EQ(InUse(content::kBurningPatchTemplate), 1);
    DamageOverTimeArea* patch = engine::FindObjectsOfType<DamageOverTimeArea>(false).front();
    EXPECT_TRUE(patch->IsActive());
    // Starts 6 units to the side of the patch and moves 0.05 a step, so 100 steps cover 5 units
    // and end 1 unit from its centre.
    HitEntity* walker = Person(patch->transform().position() + Vec3(6.f, 0.f, 0.f));
    for (int i = 0; i < 100; ++i) {
        walker->transform().SetPosition(walker->transform().position() - Vec3(0.05f, 0.f, 0.f));
        Step();
    }
    EXPECT_LT(walker->Health.Current, 1000.f);
    EXPECT_EQ(walker->LastHitOwner.get(), owner);
    // A full duration counted from here, on top of the time already burnt, is sure to pass the
    // patch's end.
    StepSeconds(content::kPatchDuration);
    EXPECT_FALSE(patch->IsActive());
}

}  // namespace
