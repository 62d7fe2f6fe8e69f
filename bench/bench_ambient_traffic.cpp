// The second traffic layer on the waterfront quay, headless and without the
// rest of the city or a HUD: the quay with its paths and intersections, a
// navigation mesh baked from it, a standing player on the promenade and the
// layer's manager and spawner. The layer is topped up to 8 cars and 8
// walkers, then (a new world) to 16 and 16; the spawner's free-node radius
// is narrowed for the count so that many cars find room round one spot. The
// counts held are printed. Frames of 1/60 s with 0.01 s fixed steps.
//
// Printed per size: the mean frame cost and its p99; the phases (fixed steps:
// the cars' wheels and physics step, Bullet's step; update: the drivers and
// the walkers' brains and the spawner; navigation: the walkers' agents;
// animation: the walkers' animators); and the cost of the drivers' rays,
// measured by casting the same six rays of every car again after each frame.
// Targets: under 0.5 ms a frame at 8 and 8; at 16 and 16 at most 2.2 times
// that. The wheels' and the crowd's ratios to bare Bullet and Detour are
// bench_wheels' and bench_nav's.
//
//   bench_ambient_traffic [FRAMES]   (default 1200 frames after the top-up)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "content/Layers.h"
#include "content/anim/AnimationContent.h"
#include "content/city/CityQuay.h"
#include "content/scenes/game/streets/GameAmbientTraffic.h"
#include "content/templates/vehicles/AmbientCars.h"
#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "game/vehicles/ambient/CreateAI.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kFixedStep = 0.01f;
constexpr double kTopUpSeconds = 120.0;  // at most, simulated
constexpr float kBenchFreeRadius = 12.f;  // m: a node is free with no car this near

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int Active(const std::vector<Ref<GameObject>>& pool) {
    int n = 0;
    for (const auto& r : pool) n += r.get() && r->activeInHierarchy();
    return n;
}

// The six rays of every active car, cast again (the drivers' own pattern).
double RecastRays(const CreateAI& spawner) {
    const auto start = Clock::now();
    std::array<RaycastHit, 8> hits;
    for (const auto& r : spawner.VehiclePool) {
        GameObject* car = r.get();
        if (!car || !car->activeInHierarchy()) continue;
        const auto* d = car->GetComponent<AIVehicle>();
        const Transform* nose = d ? d->raycastPoint.get() : nullptr;
        if (!nose) continue;
        for (int i = 0; i < 6; ++i) {
            const AIVehicle::Ray ray = AIVehicle::kRays[size_t(i)];
            const Vec3 from = nose->TransformPoint({float(i % 3 - 1), 0.f, 0.f});
            const bool rear = i == AIVehicle::kRearRay;
            const Vec3 dir = rear ? nose->TransformDirection(Vec3::back())
                                  : nose->TransformDirection({ray.a, 0.f, ray.l}).normalized();
            Physics::RaycastNonAlloc(from, dir, hits, rear ? d->RearReach() : ray.l, d->layerMask,
                                     QueryTriggers::Ignore);
        }
    }
    return Ms(Clock::now() - start);
}

struct Result {
    int cars = 0, walkers = 0;
    double mean = 0, p99 = 0, rays = 0;
    FramePhaseTimes phases;
};

Result Run(int size, int frames) {
    Engine engine;
    content::ApplyLayers();
    content::RegisterAnimationContent();
    Time::SetFixedDeltaTime(kFixedStep);
    GameObject* root = GameObject::Create("RootCity");
    content::city::BuildQuay(*root);
    NavMeshBuildSettings nav;
    nav.cellSize = 0.5f;
    const Vec3 centre{(content::city::kQuayX0 + content::city::kQuayX1) / 2, content::city::kQuayTop,
                      (content::city::kQuayZ0 + content::city::kQuayZ1) / 2};
    NavMesh::BakeFromPhysics(content::LayerBit(content::Layer::kTerrain), Bounds(centre, {60, 10, 360}), nav);
    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    player->transform().SetPosition(content::city::kQuayPromenade);
    const content::AmbientTraffic layer = content::AddGameAmbientTraffic(&player->transform(), size, size);
    layer.spawner->vehicleInstantiateRaduis = kBenchFreeRadius;
    layer.spawner->humanInstantiateRaduis = 60.f;
    CreateAI& spawner = *layer.spawner;
    for (double t = 0; t < kTopUpSeconds; t += kFrame) {
        engine.Frame(kFrame);
        if (Active(spawner.VehiclePool) >= size && Active(spawner.HumansPool) >= size) break;
    }
    engine.RunFrames(120, kFrame);  // settle
    Result r;
    std::vector<double> ms;
    FramePhaseTimes sum;
    long long cars = 0, walkers = 0;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        engine.Frame(kFrame);
        ms.push_back(Ms(Clock::now() - start));
        const FramePhaseTimes& p = engine.phaseTimes();
        sum.fixed += p.fixed, sum.update += p.update, sum.navigation += p.navigation, sum.animation += p.animation;
        r.rays += RecastRays(spawner);
        cars += Active(spawner.VehiclePool), walkers += Active(spawner.HumansPool);
    }
    const double n = double(std::max(1, frames));
    r.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / n;
    std::sort(ms.begin(), ms.end());
    r.p99 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(0.99 * double(ms.size())))];
    r.rays /= n;
    r.phases = {0, sum.fixed / n, sum.update / n, sum.navigation / n, sum.animation / n, 0, 0, 0};
    r.cars = int(double(cars) / n + 0.5), r.walkers = int(double(walkers) / n + 0.5);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;
    Log::SetStderrLevel(LogLevel::Error);
    Result small, large;
    for (int size : {8, 16}) {
        const Result r = Run(size, frames);
        std::printf("%d and %d asked: held %d cars, %d walkers; frame %.3f ms mean, %.3f ms p99\n", size, size, r.cars,
                    r.walkers, r.mean, r.p99);
        std::printf("  fixed steps (wheels, car steps, Bullet) %.3f ms, update (drivers, walkers' brains) %.3f ms,"
                    " navigation (walkers' agents) %.3f ms, animation (walkers) %.3f ms; the drivers' rays %.3f ms\n",
                    r.phases.fixed, r.phases.update, r.phases.navigation, r.phases.animation, r.rays);
        std::printf("  shares of the frame: wheels and physics %.0f %%, rays %.0f %%, walkers %.0f %%\n",
                    100 * r.phases.fixed / r.mean, 100 * r.rays / r.mean,
                    100 * (r.phases.navigation + r.phases.animation) / r.mean);
        (size == 8 ? small : large) = r;
    }
    const double ratio = small.mean > 0 ? large.mean / small.mean : 0;
    std::printf("target: 8 and 8 under 0.5 ms (%s); 16 and 16 at %.2f times that, at most 2.2 (%s)\n",
                small.mean < 0.5 ? "met" : "missed", ratio, ratio <= 2.2 ? "met" : "missed");
    return 0;
}
