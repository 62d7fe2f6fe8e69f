// Projectiles from a launcher on real bodies: the contact's damage and one
// blast per projectile, the player's stat factors (not for area shells), the
// area an area shell leaves and its return, the return without an
// explosion, the detached trail left behind, and homing through the first
// waypoint onto a moving target, a lost target and a zero leg.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/character/stats/StatsList.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/weapons/Projectile.h"
#include "game/combat/weapons/RangeWeaponProjectile.h"
#include "tests/game/combat/enemy/NpcFixture.h"

using engine::GameObject;
using engine::Vec3;
using Game::Character::HitEntity;
using Game::Character::Stats::StatsList;
using Game::Weapons::BallisticProjectile;
using Game::Weapons::EffectAreaProjectile;
using Game::Weapons::Explosion;
using Game::Weapons::HomingProjectile;
using Game::Weapons::RangeWeaponProjectile;

namespace {

// Fires pooled projectiles from one launcher and checks what each contact leaves behind. The names
// here serve both as template names and as pool names, so a test can fire a kind and then ask how
// many of it are in use. The set-up registers the templates and readies the launcher; `Fire` picks
// the prototype and owner, shoots and returns the new projectile. Most endings are triggered
// through `Contact`, which calls the collision callback directly, and the results are read from
// the victim, the blasts and the pool counts. The homing tests step time instead and let the
// missile fly its legs.
constexpr const char* kRocket = "TestRocket";
constexpr const char* kBareRocket = "TestBareRocket";
constexpr const char* kShell = "TestShell";
constexpr const char* kMissile = "TestMissile";
constexpr const char* kBlast = "TestProjectileBlast";
constexpr const char* kPatch = "TestPatch";
constexpr const char* kSmoke = "TestSmoke";

// Lets the test deliver contacts itself.
struct Contact {
    template <class P>
    static void Hit(P* p, GameObject* other, Vec3 impulse = Vec3::zero()) {
        // Built by hand with only the collider, the object and the impulse filled in. `other` may
        // be null, which stands for a contact with nothing that could be damaged.
        engine::Collision c;
        c.collider = engine::Ref<engine::Collider>(other ? other->GetComponent<engine::Collider>() : nullptr);
        c.gameObject = engine::Ref<GameObject>(other);
        c.impulse = impulse;
        // The callback runs at once, without a physics step, so two calls in a row reach the
        // projectile as two contacts of the same step.
        engine::PhysicsCallbacks::CollisionEnter(*p, c);
    }
};

// Shared body of both rockets. Without a blast only the prefab stays empty; damage and force are
// set all the same, so the missing prefab is the one difference between the two kinds.
void BuildRound(GameObject& g, bool withBlast) {
    auto* rb = g.AddComponent<engine::Rigidbody>();
    // Without gravity the rocket keeps its launch velocity, which lets the tests derive its
    // position from speed and time.
    rb->SetUseGravity(false);
    g.AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    auto* p = g.AddComponent<BallisticProjectile>();
    if (withBlast) p->ExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kBlast));
    p->ExplosionDamage = 100.f;
    p->ExplosionForce = 1000.f;
}

class ProjectileTest : public npctest::NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        // Blast, smoke and patch are registered ahead of the rounds whose builders look up their
        // prototypes, so the lookups succeed whenever a builder runs.
        engine::Templates::Register(kBlast, [](GameObject& g) { g.AddComponent<Explosion>(); });
        engine::Templates::Register(kSmoke, [](GameObject& g) { g.AddComponent<engine::ParticleSystem>(); });
        engine::Templates::Register(kRocket, [](GameObject& g) {
            BuildRound(g, true);
            g.GetComponent<BallisticProjectile>()->DetachedTrail =
                engine::Ref<GameObject>(engine::Templates::Prototype(kSmoke));
        });
        engine::Templates::Register(kBareRocket, [](GameObject& g) { BuildRound(g, false); });
        engine::Templates::Register(kPatch, [](GameObject& g) {
            g.AddComponent<engine::SphereCollider>()->SetRadius(2.f);
            g.AddComponent<DamageOverTimeArea>()->EffectDuration = 4.f;
        });
        engine::Templates::Register(kShell, [](GameObject& g) {
            g.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            g.AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
            auto* p = g.AddComponent<EffectAreaProjectile>();
            p->ExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kBlast));
            p->AreaEffectPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kPatch));
            p->ExplosionDamage = 100.f;
            p->ReturnToPoolDelay = 1.f;
        });
        engine::Templates::Register(kMissile, [](GameObject& g) {
            g.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            g.AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
            auto* p = g.AddComponent<HomingProjectile>();
            p->ExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kBlast));
            p->FirstPoint = {0.f, 3.f, 2.f};
            p->Speed = 10.f;
        });
        launcherObject = GameObject::Create("Launcher");
        launcherObject->transform().SetPosition({0.f, 1.5f, 0.f});  // clear of the ground
        // Switched off while the component is added and configured, so whatever runs on activation
        // already finds the damage and its type set.
        launcherObject->SetActive(false);
        launcher = launcherObject->AddComponent<RangeWeaponProjectile>();
        launcher->Damage = 30.f;
        launcher->WeaponDamageType = Game::Character::DamageType::Explosion;
        launcherObject->SetActive(true);
        launcher->Init();
        // Enough rounds that no test has to reload between its shots.
        launcher->SetAmmoInCartridgeCount(1000);
    }
    // Sets the prefab and owner on every call because the tests share one launcher for several
    // kinds. The result is null if the launcher's last projectile is not a `P`, so a wrong kind
    // shows up as null. `owner` may be null.
    template <class P>
    P* Fire(const char* kind, HitEntity* owner, Vec3 direction = Vec3::forward()) {
        launcher->ProjectilePrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kind));
        launcher->SetWeaponOwner(owner);
        launcher->Attack(owner, direction);
        return dynamic_cast<P*>(launcher->lastProjectile());
    }
    // A pool need not exist before its kind is first used, so a missing pool counts as none in use
    // and its config is not asked for.
    int InUse(const char* kind) const { return pools->HasPool(kind) ? pools->ConfigOf(kind)->ItemsInUse : 0; }
    // Searches inactive objects too, because a blast is already back in its pool when the tests
    // look. Blasts that were never initialised, such as a prototype, are passed over; null means
    // that nothing has exploded.
    Explosion* LastBlast() const {
        Explosion* last = nullptr;
        for (auto* e : engine::FindObjectsOfType<Explosion>(true))
            if (e->initCount > 0) last = e;
        return last;
    }
    GameObject* launcherObject = nullptr;
    RangeWeaponProjectile* launcher = nullptr;
};

TEST_F(ProjectileTest, ARocketHitsOnceExplodesOnceAndGoesBack) {
    HitEntity* shooter = Disturber(Faction::Gang);
    auto* rocket = Fire<BallisticProjectile>(kRocket, shooter);
    ASSERT_NE(rocket, nullptr);
    Step();
    EXPECT_NEAR(rocket->rigidBody->velocity().z, 50.f, 0.5f);  // ProjectileSpeedRate along the aim
    EXPECT_FLOAT_EQ(rocket->ProjectileDamage, 30.f);
    EXPECT_FLOAT_EQ(rocket->finalExplosionDamage, 100.f);  // -1 kept the template's
    HitEntity* victim = Disturber(Faction::Civilian, {0.f, 0.f, 3.f});
    victim->gameObject().AddComponent<engine::BoxCollider>();
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<engine::BoxCollider>();
    Contact::Hit(rocket, &victim->gameObject());
    // The first contact has already spent the rocket, so this one must add neither damage nor a
    // second blast.
    Contact::Hit(rocket, wall);  // a second contact in the same step
    EXPECT_FLOAT_EQ(victim->LastDamage, 30.f);
    EXPECT_EQ(victim->LastHitOwner.get(), shooter);
    int inits = 0;
    // Sums the initialisations and not the objects: a second explosion that reused the same pooled
    // blast would otherwise go unnoticed.
    for (auto* e : engine::FindObjectsOfType<Explosion>(true)) inits += e->initCount;
    EXPECT_EQ(inits, 1);
    // No step lies between the contact and these checks, so the rocket and its blast both have to
    // go back within the callback itself.
    EXPECT_EQ(InUse(kRocket), 0);
    EXPECT_EQ(InUse(kBlast), 0);
}

TEST_F(ProjectileTest, ARocketWithoutAnExplosionStillGoesBackToItsPool) {
    auto* rocket = Fire<BallisticProjectile>(kBareRocket, nullptr);
    ASSERT_NE(rocket, nullptr);
    Contact::Hit(rocket, nullptr);
    EXPECT_EQ(InUse(kBareRocket), 0);
}

TEST_F(ProjectileTest, ThePlayersRocketTakesTheStatFactorsAndTheAreaShellDoesNot) {
    Game::Character::Player* hero = Hero();
    // The hero may come without an upgrade list, so one is made before the rows are added.
    if (!hero->stats.upgradeValues) hero->stats.upgradeValues = std::make_shared<Game::Character::Stats::UpgradeList>();
    hero->stats.upgradeValues->Add({"Explosion damage", StatsList::ExplosionDamageMult, {2.f}});
    hero->stats.upgradeValues->Add({"Explosion force", StatsList::ExplosionForceMult, {3.f}});
    auto* rocket = Fire<BallisticProjectile>(kRocket, hero);
    // Template value times the stat: 100 * 2 = 200 for damage and 1000 * 3 = 3000 for force.
    EXPECT_FLOAT_EQ(rocket->finalExplosionDamage, 200.f);
    EXPECT_FLOAT_EQ(rocket->finalExplosionForce, 3000.f);
    Contact::Hit(rocket, nullptr);
    EXPECT_FLOAT_EQ(LastBlast()->MaxDamage, 200.f);
    EXPECT_FLOAT_EQ(LastBlast()->MaxForce, 3000.f);

    auto* shell = Fire<EffectAreaProjectile>(kShell, hero);
    // Moved away from the launcher, so the position check below can tell the place of impact from
    // the place of launch.
    shell->transform().SetPosition({5.f, 0.f, 5.f});
    Contact::Hit(shell, nullptr);  // no impulse: the area stands with world up
    EXPECT_FLOAT_EQ(LastBlast()->MaxDamage, 100.f);
    // The shell is back in its pool while its patch is still out: the area lives on its own timer
    // and doesn't need the projectile any more.
    ASSERT_EQ(InUse(kPatch), 1);
    ASSERT_EQ(InUse(kShell), 0);
    auto* patch = engine::FindObjectsOfType<DamageOverTimeArea>(false).front();
    EXPECT_TRUE(patch->IsActive());
    EXPECT_EQ(patch->areaInitiator.get(), hero);
    EXPECT_EQ(patch->transform().up(), Vec3::up());
    EXPECT_EQ(patch->transform().position(), Vec3(5.f, 0.f, 5.f));
    StepSeconds(4.9);  // ReturnToPoolDelay 1 + EffectDuration 4
    // The two checks bracket the 5 s sum: still in use at 4.9 s, returned by 5.1 s.
    EXPECT_EQ(InUse(kPatch), 1);
    StepSeconds(0.2);
    EXPECT_EQ(InUse(kPatch), 0);
}

TEST_F(ProjectileTest, TheDetachedTrailStaysWhereTheRocketEnded) {
    auto* rocket = Fire<BallisticProjectile>(kRocket, nullptr);
    StepSeconds(0.2);
    const Vec3 end = rocket->transform().position();
    // At 50 m/s the rocket covers about 10 m in 0.2 s. Asking for more than 5 leaves room for the
    // launch and still proves that it left the muzzle.
    ASSERT_GT(end.z, 5.f);
    ASSERT_EQ(InUse(kSmoke), 1);
    Contact::Hit(rocket, nullptr);
    GameObject* smoke = nullptr;
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>(false))
        if (ps->gameObject().templateName() == kSmoke) smoke = &ps->gameObject();
    ASSERT_NE(smoke, nullptr);
    // The smoke must have no parent, or it would follow the rocket back into the pool.
    EXPECT_EQ(smoke->transform().parent(), nullptr);
    EXPECT_EQ(smoke->transform().position(), end);
    EXPECT_EQ(InUse(kSmoke), 1);
    StepSeconds(3.1);  // DetachedTrailLifeTime
    EXPECT_EQ(InUse(kSmoke), 0);
}

// With the smoke pool at its limit a rocket still flies and hits, without a trail.
TEST_F(ProjectileTest, ARocketFliesWithoutItsTrailWhenTheSmokePoolIsExhausted) {
    auto* first = Fire<BallisticProjectile>(kRocket, nullptr);
    ASSERT_EQ(InUse(kSmoke), 1);
    launcherObject->transform().SetPosition({3.f, 1.5f, 0.f});  // clear of the first one's path
    while (InUse(kSmoke) < Game::GlobalComponent::PoolManager::kMaximumCount) pools->GetFromPool(kSmoke);
    auto* second = Fire<BallisticProjectile>(kRocket, nullptr);
    ASSERT_NE(second, nullptr);
    // The first rocket is still flying, so its pool has to hand out another object.
    ASSERT_NE(second, first);
    // The count stays at the limit, which shows that the second rocket took no smoke instead of
    // pushing the pool past its maximum.
    EXPECT_EQ(InUse(kSmoke), Game::GlobalComponent::PoolManager::kMaximumCount);
    StepSeconds(0.2);
    EXPECT_GT(second->transform().position().z, 5.f) << "launched and flying";
    Contact::Hit(second, nullptr);
    EXPECT_NE(LastBlast(), nullptr);
}

// With the blast pool at its limit a rocket that hits still goes back to its
// pool (without a blast) instead of staying spent in the street.
TEST_F(ProjectileTest, ARocketGoesBackToItsPoolWhenTheBlastPoolIsExhausted) {
    auto* rocket = Fire<BallisticProjectile>(kRocket, nullptr);
    ASSERT_NE(rocket, nullptr);
    while (InUse(kBlast) < Game::GlobalComponent::PoolManager::kMaximumCount) pools->GetFromPool(kBlast);
    // The rocket was fired before the blast pool was filled up, so the shortage is first met here,
    // at the contact.
    Contact::Hit(rocket, nullptr);
    EXPECT_EQ(InUse(kRocket), 0);
    EXPECT_EQ(InUse(kBlast), Game::GlobalComponent::PoolManager::kMaximumCount);
}

TEST_F(ProjectileTest, AHomingMissilePassesItsWaypointThenTracksARunningTarget) {
    npctest::HumanoidNPC* npc = Take({0.f, 0.f, 15.f});
    HitEntity* target = Status(npc);
    launcher->ProjectilePrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kMissile));
    auto* missile = dynamic_cast<HomingProjectile*>(launcher->HomingAttack(nullptr, target));
    ASSERT_NE(missile, nullptr);
    // The waypoint is relative to the launch point: launcher height 1.5 plus 3 gives 4.5, and 2 m
    // ahead.
    const Vec3 waypoint(0.f, 4.5f, 2.f);
    float closest = 1e9f;
    // The leg is about 3.6 m long, some 22 steps at 10 m/s, so 60 steps are ample; the limit keeps
    // a missile that never arrives from hanging the test.
    for (int i = 0; i < 60 && missile->homingToFirstPos; ++i) {
        Step();
        closest = std::min(closest, (missile->transform().position() - waypoint).magnitude());
    }
    // One step of flight is 10/60, about 0.17 m, so a missile that passes the point may be off by
    // that much on top of the 0.1 m margin.
    EXPECT_LT(closest, 0.1f + 10.f / 60.f);
    EXPECT_TRUE(missile->homingToTarget);
    // Thirty steps are about 5 m of flight. The target stands more than 13 m from the waypoint, so
    // the missile is still under way at every check.
    for (int i = 0; i < 30; ++i) {
        npc->transform().SetPosition(npc->transform().position() + Vec3(0.05f, 0.f, 0.f));  // running sideways
        Step();
        const Vec3 aim = target->transform().position() + target->NPCShootVectorOffset();
        const Vec3 heading = missile->transform().forward();
        // A dot product above 0.99 keeps the heading within about 8 degrees of the line to the
        // moving aim point.
        EXPECT_GT(Vec3::Dot(heading, (aim - missile->transform().position()).normalized()), 0.99f);
    }
    EXPECT_FALSE(launcher->HomingAttack(target, target));  // never at its own owner
}

TEST_F(ProjectileTest, ALostTargetOrAZeroLegEndsTheMissileByItsLifetimeWithoutNaN) {
    HitEntity* target = Disturber(Faction::Civilian, {0.f, 0.f, 20.f});
    launcher->ProjectilePrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kMissile));
    auto* missile = dynamic_cast<HomingProjectile*>(launcher->HomingAttack(nullptr, target));
    ASSERT_NE(missile, nullptr);
    missile->FirstPoint = Vec3::zero();
    StepSeconds(1.0);
    target->gameObject().SetActive(false);  // back in its pool
    StepSeconds(1.0);
    // Normalising a leg of zero length could yield NaN, and once in the position it would stay
    // there, so a finite magnitude proves that the leg was handled.
    EXPECT_TRUE(std::isfinite(missile->transform().position().magnitude()));
    EXPECT_EQ(InUse(kMissile), 1);
    // Together with the two seconds before, this makes 10.1 s. The missile was still out at 2 s
    // and must be back by now, ending in a blast although it has no target left.
    StepSeconds(8.1);
    EXPECT_EQ(InUse(kMissile), 0);
    EXPECT_NE(LastBlast(), nullptr);

    // A first waypoint at the launch point: the leg counts as reached.
    missile = dynamic_cast<HomingProjectile*>(launcher->HomingAttack(nullptr, Vec3(0.f, 0.f, 5.f)));
    ASSERT_NE(missile, nullptr);
    missile->FirstPoint = Vec3::zero();
    // Launched a second time, so that the flight starts with the zero `FirstPoint` set just
    // before.
    missile->Init(Vec3(0.f, 0.f, 5.f), nullptr, -1.f, 10.f, Game::Character::DamageType::Explosion, 0.f);
    Step();
    EXPECT_FALSE(missile->homingToFirstPos);
    // From the launcher to the aimed point is about 5.2 m, roughly half a second at 10 m/s, so the
    // missile has arrived and must be resting there.
    StepSeconds(1.0);
    EXPECT_EQ(missile->transform().position(), Vec3(0.f, 0.f, 5.f));
    EXPECT_FALSE(missile->havePosition);
}

}  // namespace
