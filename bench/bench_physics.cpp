// Physics costs: rays against a city-sized static world (a 100,000-triangle
// ground mesh plus 2,000 building boxes) and a fixed step with 200 moving
// dynamic bodies; also what the static city alone adds to each step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchCity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

using bench::BuildCity;
using bench::Lcg;

constexpr int kBodies = 200;

void BM_RaysAgainstCity(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    BuildCity();
    engine.Frame(0.01);
    Lcg rng{11};
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 4096; ++i) {
        Vec3 origin{rng.Range(-450, 450), rng.Range(1.5f, 40), rng.Range(-450, 450)};
        // Half walk-level sight lines (up to 100 m), half aimed down at the ground.
        Vec3 dir = i % 2 ? Vec3{rng.Range(-1, 1), rng.Range(-0.1f, 0.1f), rng.Range(-1, 1)}
                         : Vec3{rng.Range(-0.3f, 0.3f), -1, rng.Range(-0.3f, 0.3f)};
        rays.emplace_back(origin, dir);
    }
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [o, d] = rays[i++ & 4095];
        RaycastHit hit;
        hits += Physics::Raycast(o, d, hit, 100.f);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit%"] = 100.0 * hits / double(state.iterations());
}
BENCHMARK(BM_RaysAgainstCity)->Unit(benchmark::kMicrosecond);

void BM_RaysAllHitsIntoBuffer(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    BuildCity();
    engine.Frame(0.01);
    Lcg rng{13};
    RaycastHit buffer[16];
    for (auto _ : state) {
        Vec3 o{rng.Range(-450, 450), 2, rng.Range(-450, 450)};
        Vec3 d{rng.Range(-1, 1), 0, rng.Range(-1, 1)};
        benchmark::DoNotOptimize(Physics::RaycastNonAlloc(o, d, buffer, 300.f));
    }
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaysAllHitsIntoBuffer)->Unit(benchmark::kMicrosecond);

void BM_FixedStep200Bodies(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    Time::SetFixedDeltaTime(0.01f);
    // A closed, bouncy arena keeps every body moving and touching.
    PhysicMaterial bouncy;
    bouncy.bounciness = 0.9f;
    bouncy.dynamicFriction = 0.1f;
    bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
    auto wall = [&](Vec3 pos, Vec3 size) {
        GameObject* g = GameObject::Create("Wall");
        g->transform().SetPosition(pos);
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetSharedMaterial(bouncy);
    };
    wall({0, -0.5f, 0}, {40, 1, 40});
    wall({20.5f, 5, 0}, {1, 10, 40});
    wall({-20.5f, 5, 0}, {1, 10, 40});
    wall({0, 5, 20.5f}, {40, 10, 1});
    wall({0, 5, -20.5f}, {40, 10, 1});
    Lcg rng{3};
    for (int i = 0; i < kBodies; ++i) {
        GameObject* g = GameObject::Create("Body");
        g->transform().SetPosition({rng.Range(-18, 18), rng.Range(1, 8), rng.Range(-18, 18)});
        Collider* c = nullptr;
        if (i % 2) {
            auto* s = g->AddComponent<SphereCollider>();
            s->SetRadius(rng.Range(0.3f, 0.8f));
            c = s;
        } else {
            auto* b = g->AddComponent<BoxCollider>();
            b->SetSize({rng.Range(0.5f, 1.5f), rng.Range(0.5f, 1.5f), rng.Range(0.5f, 1.5f)});
            c = b;
        }
        c->SetSharedMaterial(bouncy);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(rng.Range(1, 50));
        rb->SetVelocity({rng.Range(-6, 6), rng.Range(-2, 6), rng.Range(-6, 6)});
    }
    engine.RunFrames(20, 0.01);
    for (auto _ : state) engine.Frame(0.01);  // one fixed step per frame
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixedStep200Bodies)->Unit(benchmark::kMicrosecond);

// The fixed cost the static city adds to every step (the scan for moved
// transforms before each step), with nothing moving.
void BM_FixedStepStaticCity(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    Time::SetFixedDeltaTime(0.01f);
    BuildCity();
    engine.RunFrames(5, 0.01);
    for (auto _ : state) engine.Frame(0.01);
}
BENCHMARK(BM_FixedStepStaticCity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
