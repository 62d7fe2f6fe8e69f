// Hit-scan shots in the generated city, headless: the "Game" scene with its
// traffic topped up to 30 cars and 40 pedestrians (every car made hostile, so
// a bullet that meets one looks 4 m behind its skin for a driver), then 100
// shots a frame from the hero's chest through TargetManager::ShootFromAt in
// seeded directions round the hero, slightly downward. Beside them the same
// rays go straight to the physics world's own Bullet world
// (btCollisionWorld::rayTest, closest hit), and the ratio is printed.
// Target: under 8 us a shot, at most twice the bare rays.
//
//   bench_guns [FRAMES]   (default 300 frames of 100 shots)
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchCity.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/storage/StorageModule.h"
#include "game/character/player/Player.h"
#include "game/combat/targets/TargetManager.h"
#include "game/vehicles/car/VehicleStatus.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kShots = 100;           // a frame
constexpr float kRange = 100.f;       // m
constexpr int kCars = 30, kPedestrians = 40;
constexpr double kTopUpLimit = 90.0;  // s of game time

struct Shot {
    Vec3 from, dir;
};

std::vector<Shot> Rays(Vec3 from, uint32_t seed) {
    bench::Lcg rng{seed};
    std::vector<Shot> rays;
    for (int i = 0; i < kShots; ++i) {
        const float yaw = rng.Range(0.f, 6.2832f), pitch = rng.Range(-0.15f, 0.02f);
        rays.push_back({from, Vec3{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)}});
    }
    return rays;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    Log::SetStderrLevel(LogLevel::Error);
    bench::BenchSaveFolder save("herocity-bench-guns");
    EngineOptions o;
    o.headless = true;
    o.fixedDeltaTime = 0.01;
    Engine engine(o);
    engine.RequireModule<StorageModule>();
    engine.RequireModule<InputModule>();
    engine.RequireModule<AudioModule>();
    if (!bench::LoadGameScene(engine, "bench_guns")) return 1;
    engine.RunFrames(30, kFrame);
    bench::TopUpTraffic(engine, kCars, kPedestrians, kFrame, kTopUpLimit);
    const bench::TrafficHeld held = bench::HeldTraffic();
    for (auto* car : FindObjectsOfType<Game::Vehicle::VehicleStatus>()) car->Faction = Faction::Gang;

    GameObject* hero = GameObject::Find(content::kHeroObject);
    auto* player = hero ? hero->GetComponent<Game::Character::Player>() : nullptr;
    auto* aim = Game::Combat::TargetManager::TryInstance();
    if (!player || !aim) {
        std::fprintf(stderr, "bench_guns: no hero or no aim in the scene\n");
        return 1;
    }
    btDiscreteDynamicsWorld& bare = engine.RequireModule<PhysicsModule>().world().bullet();
    Physics::SyncTransforms();

    double ours = 0.0, raw = 0.0;
    int hits = 0, entities = 0, bareHits = 0;
    for (int f = 0; f < frames; ++f) {
        const std::vector<Shot> rays = Rays(hero->transform().position() + Vec3{0.f, 1.3f, 0.f}, uint32_t(f + 1));
        auto start = std::chrono::steady_clock::now();
        for (const Shot& r : rays) {
            const Game::Weapons::CastResult c = aim->ShootFromAt(player, r.from, r.dir, kRange);
            hits += c.Hit;
            entities += c.HitEntity.get() != nullptr;
        }
        ours += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (const Shot& r : rays) {
            const btVector3 a(r.from.x, r.from.y, r.from.z);
            const btVector3 b(a + btVector3(r.dir.x, r.dir.y, r.dir.z) * kRange);
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            bare.rayTest(a, b, cb);
            bareHits += cb.hasHit();
        }
        raw += Seconds(start);
        engine.Frame(kFrame);
    }
    const double shots = double(frames) * kShots;
    const double usOurs = ours / shots * 1e6, usBare = raw / shots * 1e6;
    std::printf("bench_guns: %d frames of %d shots, %d cars and %d pedestrians held\n", frames, kShots, held.cars,
                held.pedestrians);
    std::printf("  ShootFromAt %.2f us a shot (target: under 8 us); %d hits, %d on an entity\n", usOurs, hits, entities);
    std::printf("  bare Bullet rayTest %.2f us a shot; %d hits\n", usBare, bareHits);
    std::printf("  ratio %.2f (target: at most 2)\n", usBare > 0.0 ? usOurs / usBare : 0.0);
    return 0;
}
