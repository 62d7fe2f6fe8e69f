// Rockets, homing missiles and blasts in the generated city, headless at
// 0.01 s fixed steps: the "Game" scene's frames with 50 rockets and 20 homing
// missiles in flight high over the hero (each relaunched when it ends)
// against the same frames without them; then one blast (no damage, no push)
// among 40 pedestrians' colliders round a point, and its overlap query beside
// the same sphere query made straight on the physics world's own Bullet world
// (btCollisionWorld::contactTest), with the ratio printed.
// Targets: under 0.3 ms a frame for the projectiles; under 60 us a blast; the
// overlap at most 1.3 x the bare query.
//
//   bench_projectiles [FRAMES]   (default 300)
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "bench/BenchCity.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/weapons/Projectiles.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/storage/StorageModule.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/weapons/Projectile.h"
#include "game/foundation/pools/PoolManager.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRockets = 50, kMissiles = 20, kPedestrians = 40, kBlasts = 200;
constexpr float kHeight = 120.f;   // m over the hero: nothing to meet up there
constexpr float kBlastRange = 10.f;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Keeps `count` projectiles of `kind` in flight from `from`, each launched
// along a seeded direction (rockets) or at a seeded point (missiles).
void KeepInFlight(std::vector<Ref<Game::Weapons::Projectile>>& flying, const char* kind, int count, Vec3 from,
                  bench::Lcg& rng) {
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    std::erase_if(flying, [](const Ref<Game::Weapons::Projectile>& p) {
        return !p || !p->gameObject().activeInHierarchy();
    });
    while (int(flying.size()) < count) {
        const float yaw = rng.Range(0.f, 6.2832f);
        const Vec3 dir{std::sin(yaw) * 0.3f, 1.f, std::cos(yaw) * 0.3f};
        GameObject* g = pools.GetFromPool(kind, from, Quat::LookRotation(dir));
        auto* p = g ? g->GetComponent<Game::Weapons::Projectile>() : nullptr;
        if (!p) return;
        if (auto* homing = dynamic_cast<Game::Weapons::HomingProjectile*>(p)) {
            homing->Init(from + dir * 200.f, nullptr, -1.f, 0.f, Game::Character::DamageType::Explosion, 0.f);
        } else {
            if (auto* body = g->GetComponent<Rigidbody>()) {
                body->SetIsKinematic(false);
                body->SetUseGravity(false);
                body->AddForce(dir.normalized() * 50.f, ForceMode::VelocityChange);
            }
            p->Init(nullptr, -1.f, 0.f, Game::Character::DamageType::Explosion, 0.f);
        }
        flying.emplace_back(p);
    }
}

// Frames of the scene, timed; with `withProjectiles` the flights are kept up
// (the top-up itself not timed).
double TimedFrames(Engine& engine, int frames, bool withProjectiles, Vec3 from) {
    bench::Lcg rng{7};
    std::vector<Ref<Game::Weapons::Projectile>> rockets, missiles;
    double total = 0.0;
    for (int f = 0; f < frames; ++f) {
        if (withProjectiles) {
            KeepInFlight(rockets, content::kRocketTemplate, kRockets, from, rng);
            KeepInFlight(missiles, content::kHomingMissileTemplate, kMissiles, from, rng);
        }
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        total += Seconds(start);
    }
    return total / frames;
}

// The bare sphere query: every collision object touching a sphere.
struct Touching : btCollisionWorld::ContactResultCallback {
    std::unordered_set<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        found.insert(b->getCollisionObject());
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    Log::SetStderrLevel(LogLevel::Error);
    bench::BenchSaveFolder save("herocity-bench-projectiles");
    EngineOptions o;
    o.headless = true;
    o.fixedDeltaTime = 0.01;
    Engine engine(o);
    engine.RequireModule<StorageModule>();
    engine.RequireModule<InputModule>();
    engine.RequireModule<AudioModule>();
    if (!bench::LoadGameScene(engine, "bench_projectiles")) return 1;
    content::RegisterProjectileTemplates();
    engine.RunFrames(30, kFrame);
    GameObject* hero = GameObject::Find(content::kHeroObject);
    if (!hero) {
        std::fprintf(stderr, "bench_projectiles: no hero in the scene\n");
        return 1;
    }
    const Vec3 high = hero->transform().position() + Vec3{0.f, kHeight, 0.f};

    // 1. Projectiles in flight.
    TimedFrames(engine, 30, true, high);  // pools warmed
    const double without = TimedFrames(engine, frames, false, high);
    const double with = TimedFrames(engine, frames, true, high);
    const double added = (with - without) * 1e3;

    // 2. One blast among 40 pedestrians round a point 6 m in front of the hero.
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    const Vec3 centre = hero->transform().position() + hero->transform().forward() * 6.f;
    bench::Lcg rng{11};
    for (int i = 0; i < kPedestrians; ++i) {
        const float a = rng.Range(0.f, 6.2832f), r = rng.Range(0.5f, kBlastRange - 1.f);
        pools.GetFromPool(content::kPedestrianTemplates[i % 3], centre + Vec3{std::cos(a) * r, 0.f, std::sin(a) * r},
                          Quat::identity());
    }
    engine.RunFrames(2, kFrame);
    Physics::SyncTransforms();
    GameObject* blastObject = pools.GetFromPool(content::kRocketExplosionTemplate, centre, Quat::identity());
    auto* blast = blastObject ? blastObject->GetComponent<Game::Weapons::Explosion>() : nullptr;
    if (!blast) {
        std::fprintf(stderr, "bench_projectiles: no rocket explosion template\n");
        return 1;
    }
    const uint32_t mask = blast->AffectedLayerMask;
    blast->ChangeHumanOnRagdoll = false;
    double blastTime = 0.0;
    for (int i = 0; i < kBlasts; ++i) {
        GameObject* g = pools.GetFromPool(content::kRocketExplosionTemplate, centre, Quat::identity());
        auto* e = g->GetComponent<Game::Weapons::Explosion>();
        e->ChangeHumanOnRagdoll = false;
        const auto start = std::chrono::steady_clock::now();
        e->Init(nullptr, 0.f, kBlastRange, 0.f);
        blastTime += Seconds(start);
    }

    // 3. Its overlap query beside the bare one.
    btDiscreteDynamicsWorld& bare = engine.RequireModule<PhysicsModule>().world().bullet();
    btSphereShape sphere(kBlastRange);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
    double ours = 0.0, raw = 0.0;
    size_t oursFound = 0, bareFound = 0;
    for (int i = 0; i < kBlasts; ++i) {
        auto start = std::chrono::steady_clock::now();
        oursFound = Physics::OverlapSphere(centre, kBlastRange, mask).size();
        ours += Seconds(start);
        start = std::chrono::steady_clock::now();
        Touching cb;
        bare.contactTest(&probe, cb);
        bareFound = cb.found.size();
        raw += Seconds(start);
    }
    const double usOurs = ours / kBlasts * 1e6, usBare = raw / kBlasts * 1e6;

    std::printf("bench_projectiles: %d frames, %d rockets and %d homing missiles in flight\n", frames, kRockets,
                kMissiles);
    std::printf("  frame %.3f ms without, %.3f ms with: %.3f ms added (target: under 0.3 ms)\n", without * 1e3,
                with * 1e3, added);
    std::printf("  one blast among %d pedestrians: %.1f us (target: under 60 us)\n", kPedestrians,
                blastTime / kBlasts * 1e6);
    std::printf("  overlap query %.2f us (%zu colliders on the blast's layers); bare Bullet contactTest %.2f us (%zu "
                "objects, every layer)\n",
                usOurs, oursFound, usBare, bareFound);
    std::printf("  ratio %.2f (target: at most 1.3)\n", usBare > 0.0 ? usOurs / usBare : 0.0);
    return 0;
}
