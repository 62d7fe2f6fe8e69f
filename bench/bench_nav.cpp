// Navigation costs on a generated 1 km block grid (the city's size): the bake,
// and the navigation phase with 100 agents crossing it corner to corner,
// beside a bare Detour crowd of 100 agents on the same mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kHalf = 480.f;     // m: the grid spans -480..480
constexpr float kPitch = 80.f;     // m: a block and its street
constexpr float kStreet = 20.f;    // m
constexpr int kAgents = 100;
constexpr double kFrame = 1.0 / 60.0;

// A floating-point millisecond duration keeps the fraction, so a phase of 0.25 ms doesn't truncate
// to 0.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct World {
    std::unique_ptr<Engine> engine;
    // Plain pointers that own nothing; the vector index i is also the index given to StreetPoint.
    std::vector<NavMeshAgent*> agents;
    double bakeMs = 0;
};

// The street choice repeats every 16 indices and the metre offsets every 9, so no two of the 100
// agents share a point. For i = 5 at the near corner, x is -470 + 80 + 1 = -389 and z is -470 + 80
// + 0 = -390.
Vec3 StreetPoint(int i, bool farCorner) {
    // Crossings near one corner, spread over the first few streets.
    const float s = (farCorner ? 1.f : -1.f);
    const float x = s * (kHalf - kStreet / 2) - s * kPitch * float(i % 4);
    const float z = s * (kHalf - kStreet / 2) - s * kPitch * float((i / 4) % 4);
    return {x + float(i % 3) - 1.f, 0, z + float((i / 3) % 3) - 1.f};
}

// Built on the first call and shared by both benchmarks, so the bake is paid once and agents keep
// their positions from one benchmark to the next.
World& TheWorld() {
    static World w = [] {
        World w;
        Log::SetStderrLevel(LogLevel::Warning);
        EngineOptions o;
        o.headless = true;
        w.engine = std::make_unique<Engine>(o);
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        // 1000 m square and 1 m thick, centred at y = -0.5, so the walkable top lies at y = 0.
        ground->AddComponent<BoxCollider>()->SetSize({2 * kHalf + 40, 1, 2 * kHalf + 40});
        const float block = kPitch - kStreet;
        // Centres run from -430 to 450 in steps of 80, which makes 12 a side and 144 blocks. These
        // values are exact in a float, so the sum doesn't drift.
        for (float x = -kHalf + kStreet + block / 2; x < kHalf; x += kPitch)
            for (float z = -kHalf + kStreet + block / 2; z < kHalf; z += kPitch) {
                GameObject* b = GameObject::Create("Block");
                b->transform().SetPosition({x, 10, z});
                b->AddComponent<BoxCollider>()->SetSize({block, 20, block});
            }
        const auto t0 = Clock::now();
        // The colliders must exist by now, as the mesh is made from them. The bounds reach past
        // the ground's edges on both axes.
        NavMesh::BakeFromPhysics(kAllLayers, Bounds({0, 0, 0}, {2000, 200, 2000}));
        w.bakeMs = Ms(Clock::now() - t0);
        for (int i = 0; i < kAgents; ++i) {
            GameObject* g = GameObject::Create("Agent");
            g->transform().SetPosition(StreetPoint(i, false));
            auto* a = g->AddComponent<NavMeshAgent>();
            a->speed = 5.f;
            w.agents.push_back(a);
        }
        w.engine->RunFrames(1, kFrame);
        for (int i = 0; i < kAgents; ++i) w.agents[size_t(i)]->SetDestination(StreetPoint(i, true));
        return w;
    }();
    return w;
}

void BM_NavigationPhase100Agents(benchmark::State& state) {
    World& w = TheWorld();
    NavModule* nav = NavModule::Find();
    double worst = 0, total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Only this call goes into the counters; the benchmark's own time also includes the
        // arrival checks below.
        nav->OnNavigation();
        const double ms = Ms(Clock::now() - t0);
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
        // Arrived agents turn round, so the crowd keeps crossing.
        for (size_t i = 0; i < w.agents.size(); ++i)
            if (w.agents[i]->remainingDistance() < 1.f) {
                // The sign of x is enough to tell the corners apart, as no StreetPoint lies closer
                // than 229 m to x = 0.
                const bool atFar = w.agents[i]->transform().position().x > 0;
                w.agents[i]->SetDestination(StreetPoint(int(i), !atFar));
            }
    }
    state.counters["avg_ms"] = frames ? total / double(frames) : 0;
    state.counters["worst_ms"] = worst;
    state.counters["bake_ms"] = w.bakeMs;
    std::printf("navigation phase, %d agents: average %.3f ms, worst %.3f ms; bake %.0f ms\n", kAgents,
                frames ? total / double(frames) : 0, worst, w.bakeMs);
}
BENCHMARK(BM_NavigationPhase100Agents)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The bare library: a crowd of its own on the same mesh, each agent walking
// its street toward the far corner with targets 40 m ahead (inside what the
// crowd's corridor holds), re-targeted on arrival.
void BM_BareDetourCrowd100Agents(benchmark::State& state) {
    // Called first because it creates the engine whose module and mesh are used next, even when
    // this benchmark runs alone.
    World& w = TheWorld();
    detail::NavWorld& world = NavModule::Find()->world();
    std::unique_ptr<dtCrowd, detail::DtDeleter> crowd(dtAllocCrowd());
    crowd->init(kAgents, detail::NavWorld::kMaxAgentRadius, world.mesh());
    *crowd->getEditableFilter(0) = *world.crowd()->getFilter(0);
    // An agent's parameters pick their avoidance settings by slot index, so the slots must match
    // the project's for the copied parameters to mean the same here.
    for (int q = 0; q < 4; ++q) crowd->setObstacleAvoidanceParams(q, world.crowd()->getObstacleAvoidanceParams(q));
    dtQueryFilter filter;
    detail::NavWorld::MakeFilter(kAllAreas, filter);
    std::vector<int> ids;
    std::vector<Vec3> goals;
    for (int i = 0; i < kAgents; ++i) {
        const Vec3 p = StreetPoint(i, false);
        // The project's agent in slot 0 is the template for all the bare ones; only the top speed
        // is set here.
        const dtCrowdAgent* ours = world.crowd()->getAgent(0);
        dtCrowdAgentParams params = ours->params;
        params.maxSpeed = 5.f;
        ids.push_back(crowd->addAgent(&p.x, &params));
        goals.push_back(StreetPoint(i, true));
    }
    auto retarget = [&](int i) {
        const dtCrowdAgent* ag = crowd->getAgent(ids[size_t(i)]);
        const Vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
        Vec3 d = goals[size_t(i)] - at;
        // Walk the streets: x first, then z, at most 40 m at a time.
        Vec3 step = std::abs(d.x) > 1.f ? Vec3{std::clamp(d.x, -40.f, 40.f), 0, 0} : Vec3{0, 0, std::clamp(d.z, -40.f, 40.f)};
        // Within 1 m on both axes the goal flips to the other corner. No target is requested yet:
        // the agent is still near its old one, so a later frame's check calls again and sets off.
        if (step.magnitude() < 1.f) {
            goals[size_t(i)] = StreetPoint(i, at.x < 0);
            return;
        }
        Vec3 target;
        const dtPolyRef ref = world.Nearest(at + step, {2, 4, 2}, filter, &target);
        // A zero ref means no polygon was found in the search box; the agent then keeps its old
        // target.
        if (ref) crowd->requestMoveTarget(ids[size_t(i)], ref, &target.x);
    };
    for (int i = 0; i < kAgents; ++i) retarget(i);
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        crowd->update(float(kFrame), nullptr);
        total += Ms(Clock::now() - t0);
        ++frames;
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(ids[size_t(i)]);
            const float dx = ag->targetPos[0] - ag->npos[0], dz = ag->targetPos[2] - ag->npos[2];
            // Squared distance on the ground plane: 4 means within 2 m, with height ignored.
            if (dx * dx + dz * dz < 4.f) retarget(i);
        }
    }
    (void)w;
    state.counters["avg_ms"] = frames ? total / double(frames) : 0;
    std::printf("bare Detour crowd, %d agents: average %.3f ms\n", kAgents, frames ? total / double(frames) : 0);
}
// The same fixed count as the navigation phase, so both averages cover 3000 updates; here that is
// 50 s of walking, at most 250 m an agent.
BENCHMARK(BM_BareDetourCrowd100Agents)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
