// Rockets and grenades in the "Game" scene: the hero's rocket launcher fired
// at three pedestrians with a parked car and a bench beside them 20 m away
// (one blast at the contact, damage falling off with distance, the nearest
// dead and lying as a ragdoll, the car pushed, the bench loose, the blast
// sound at the point, rocket and blast back in their pools), and a grenade
// shell's burning patch that hurts a pedestrian walking into it for as long
// as it burns; and the city's fires, endless areas the stash switches with
// their far sectors.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Startup.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/game/hero/GameGuns.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/props/Props.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "content/templates/weapons/Projectiles.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/effects/ExplosionSFX.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/weapons/RangeWeaponProjectile.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "game/foundation/world/StashManager.h"
#include "tests/scenario/GameSceneFixture.h"

using engine::GameObject;
using engine::Vec3;
using Game::Enemy::BaseStatusNPC;
using Game::GlobalComponent::PoolManager;

namespace {

constexpr float kAhead = 20.f;  // m to the target

class GameExplosionsTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        content::RegisterStashKinds();  // as the game's start-up does
        LoadGameScene(2);
        hero = GameObject::Find(content::kHeroObject);
        ASSERT_NE(hero, nullptr);
        controller = hero->GetComponent<Game::Weapons::WeaponController>();
        ASSERT_NE(controller, nullptr);
        StepSeconds(0.5);  // the hero lands and its weapons are set up
    }
    // A direction from the hero clear of anything solid for `reach` m with
    // ground at `ahead` m; the hero turned to it.
    bool ClearLine(float ahead, float reach, Vec3& dir) {
        const Vec3 chest = hero->transform().position() + Vec3{0.f, 1.2f, 0.f};
        for (int step = 0; step < 24; ++step) {
            dir = engine::Quat::Euler(0.f, 15.f * float(step), 0.f) * Vec3{0.f, 0.f, 1.f};
            engine::RaycastHit hit;
            if (engine::Physics::SphereCast(chest, 1.f, dir, hit, reach, content::GameShootingMask())) continue;
            bool inside = false;  // a wall right at the hero, which the cast starts in
            for (engine::Collider* c : engine::Physics::OverlapSphere(chest + dir, 1.f, content::GameShootingMask()))
                inside = inside || (!c->isTrigger() && !c->transform().IsChildOf(hero->transform()));
            if (inside) continue;
            if (!engine::Physics::Raycast(chest + dir * ahead, Vec3{0.f, -1.f, 0.f}, 3.f)) continue;
            hero->transform().SetRotation(engine::Quat::LookRotation(dir));
            return true;
        }
        return false;
    }
    BaseStatusNPC* Pedestrian(Vec3 at, Vec3 facing, float health) {
        GameObject* g = PoolManager::Instance().GetFromPool(content::kPedestrianTemplates[0], at,
                                                            engine::Quat::LookRotation(facing));
        auto* status = g ? g->GetComponentInChildren<BaseStatusNPC>() : nullptr;
        if (status) status->Health.Setup(health, health);
        return status;
    }
    int InUse(const char* kind) const {
        PoolManager& pools = PoolManager::Instance();
        return pools.HasPool(kind) ? pools.ConfigOf(kind)->ItemsInUse : 0;
    }
    GameObject* hero = nullptr;
    Game::Weapons::WeaponController* controller = nullptr;
};

TEST_F(GameExplosionsTest, ARocketBlastHurtsLessWithDistancePushesTheCarAndLoosensTheBench) {
    controller->ChooseSlot(7);
    auto* launcher = dynamic_cast<Game::Weapons::RangeWeaponProjectile*>(controller->CurrentWeapon());
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->Name, "Rocket launcher");
    StepSeconds(1.5);  // past the launcher's delay
    Vec3 dir;
    ASSERT_TRUE(ClearLine(kAhead, kAhead + 6.f, dir)) << "no clear line round the hero";
    const Vec3 side = Vec3::Cross(Vec3::up(), dir).normalized();
    const Vec3 ground = hero->transform().position() + dir * kAhead;
    struct Target {
        float across;  // m to the side of the aim line
        BaseStatusNPC* npc = nullptr;
    };
    Target targets[] = {{0.f}, {2.f}, {4.f}};
    for (Target& t : targets) {
        t.npc = Pedestrian(ground + side * t.across, -dir, 100.f);
        ASSERT_NE(t.npc, nullptr);
    }
    GameObject* car = PoolManager::Instance().GetFromPool(content::kCarTemplate, ground - side * 4.f + Vec3{0.f, 0.5f, 0.f},
                                                          engine::Quat::LookRotation(dir));
    ASSERT_NE(car, nullptr);
    GameObject* bench = engine::Instantiate(content::kBenchTemplate, ground - side * 2.f + dir * 1.f, engine::Quat::identity());
    ASSERT_NE(bench, nullptr);
    StepSeconds(0.3);  // the car settles (the pedestrians' first despawn check is a second away)
    const Vec3 carAt = car->transform().position();

    // The rocket's blasts since the last look (the landing blasts of the
    // hero's start are not counted, nor the car's own blast if it blows up).
    int inits = 0;
    for (auto* e : engine::FindObjectsOfType<Game::Weapons::Explosion>(true)) e->initCount = 0;
    const auto countBlasts = [&] {
        for (auto* e : engine::FindObjectsOfType<Game::Weapons::Explosion>(true))
            if (e->gameObject().templateName() == content::kRocketExplosionTemplate) {
                inits += e->initCount;
                e->initCount = 0;
            }
    };
    const Vec3 muzzle = launcher->Muzzle->position();
    const Vec3 aim = targets[0].npc->transform().position() + Vec3{0.f, 1.f, 0.f};
    controller->Attack((aim - muzzle).normalized());
    controller->AttackWithWeapon();
    Game::Weapons::Projectile* rocket = launcher->lastProjectile();
    ASSERT_NE(rocket, nullptr);
    Vec3 blastAt = rocket->transform().position();  // where the rocket was last seen in flight
    bool sound = false;
    for (int i = 0; i < 90 && inits == 0; ++i) {
        Step(1);
        countBlasts();
        if (inits == 0) {
            blastAt = rocket->transform().position();
            continue;
        }
        for (auto* source : engine::FindObjectsOfType<engine::AudioSource>(false))
            if (source->isPlaying() && (source->transform().position() - blastAt).magnitude() < 1.5f) sound = true;
    }
    ASSERT_EQ(inits, 1);
    EXPECT_LT((blastAt - aim).magnitude(), 1.5f) << "at the contact";
    EXPECT_TRUE(sound) << "the blast's sound at its point";
    // The nearest takes the rocket itself and the blast's full force; the
    // other two less with distance.
    float last = 1e9f;
    for (const Target& t : {targets[1], targets[2]}) {
        SCOPED_TRACE(t.across);
        EXPECT_GT(t.npc->LastDamage, 0.f);
        EXPECT_LT(t.npc->LastDamage, last);
        EXPECT_EQ(t.npc->LastDamageType, Game::Character::DamageType::Explosion);
        last = t.npc->LastDamage;
    }
    EXPECT_TRUE(targets[0].npc->Dead);
    EXPECT_FALSE(targets[0].npc->gameObject().activeInHierarchy()) << "the nearest lies as a ragdoll";
    StepSeconds(0.5);
    countBlasts();
    EXPECT_EQ(inits, 1);
    EXPECT_GT((car->transform().position() - carAt).magnitude(), 0.2f) << "the car pushed";
    EXPECT_TRUE(bench->GetComponent<Game::GlobalComponent::PseudoDynamicObject>()->alreadyDynamic());
    EXPECT_EQ(InUse(content::kRocketTemplate), 0);
    EXPECT_EQ(InUse(content::kRocketExplosionTemplate), 0);
    EXPECT_EQ(engine::Log::CountContaining("Exception in"), 0);
}

TEST_F(GameExplosionsTest, AGrenadePatchBurnsForItsTimeAndHurtsAPedestrianWalkingIn) {
    Vec3 dir;
    ASSERT_TRUE(ClearLine(10.f, 14.f, dir)) << "no clear line round the hero";
    GameObject* gunObject = engine::Instantiate(content::kGrenadeLauncherTemplate, Vec3::zero(), engine::Quat::identity());
    auto* gun = gunObject->GetComponent<Game::Weapons::RangeWeaponProjectile>();
    gunObject->transform().SetPosition(hero->transform().position() + Vec3{0.f, 1.5f, 0.f} + dir);
    gun->Init();
    gun->SetAmmoInCartridgeCount(1);
    auto* player = hero->GetComponent<Game::Character::HitEntity>();
    gun->SetWeaponOwner(player);
    gun->lastAttackTime = -10.f;  // no cooldown at the scene's start
    gun->Attack(player, (dir + Vec3{0.f, -0.12f, 0.f}).normalized());
    DamageOverTimeArea* patch = nullptr;
    for (int i = 0; i < 120 && !patch; ++i) {
        Step(1);
        for (auto* a : engine::FindObjectsOfType<DamageOverTimeArea>(false))
            if (a->IsActive() && a->gameObject().templateName() == content::kBurningPatchTemplate) patch = a;
    }
    ASSERT_NE(patch, nullptr) << "the shell left no patch";
    EXPECT_EQ(patch->areaInitiator.get(), player);
    const Vec3 centre = patch->transform().position();
    EXPECT_GT((centre - hero->transform().position()).magnitude(), 4.f);

    // A pedestrian 5 m off walks into the middle over a second and stays.
    const Vec3 from = centre + dir * 5.f;
    BaseStatusNPC* walker = Pedestrian(from, -dir, 10000.f);
    ASSERT_NE(walker, nullptr);
    for (int i = 1; i <= 60; ++i) {
        walker->transform().SetPosition(Vec3::Lerp(from, centre, float(i) / 60.f));
        Step(1);
    }
    const float entered = walker->Health.Current;
    StepSeconds(2.0);
    EXPECT_LT(walker->Health.Current, entered) << "burning in the patch";
    EXPECT_EQ(walker->LastDamageType, Game::Character::DamageType::Energy);
    EXPECT_LE(std::fmod(10000.f - walker->Health.Current, 100.f), 0.01f) << "hurt by whole ticks of 100";
    StepSeconds(content::kPatchDuration + 1.5);
    EXPECT_EQ(InUse(content::kBurningPatchTemplate), 0) << "the patch burnt out";
    const float after = walker->Health.Current;
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(walker->Health.Current, after);
}

TEST_F(GameExplosionsTest, CityFiresBurnInFarSectorsWhileTheStashKeepsThemAwake) {
    std::vector<DamageOverTimeArea*> fires;
    for (auto* a : engine::FindObjectsOfType<DamageOverTimeArea>(true))
        if (a->gameObject().templateName() == content::kCityFireTemplate) fires.push_back(a);
    ASSERT_EQ(fires.size(), 3u);
    auto* stash = Game::GlobalComponent::StashManager::Instance();
    ASSERT_NE(stash, nullptr);
    const Vec3 start = content::city::kStoryPoints.front().position;
    for (DamageOverTimeArea* fire : fires) {
        const Vec3 at = fire->transform().position();
        EXPECT_GT(Vec3(at.x - start.x, 0.f, at.z - start.z).magnitude(), 150.f);
        bool managed = false;
        for (const auto& [sector, objects] : stash->objectsMap())
            for (const auto& o : objects) managed = managed || o.get() == &fire->gameObject();
        EXPECT_TRUE(managed) << "switched with its sector";
        // Endless: burning exactly while it is enabled.
        EXPECT_EQ(fire->IsActive(), fire->gameObject().activeInHierarchy());
        fire->gameObject().SetActive(true);
        Step(1);
        EXPECT_TRUE(fire->IsActive());
        fire->gameObject().SetActive(false);
        EXPECT_FALSE(fire->IsActive());
    }
}

}  // namespace
