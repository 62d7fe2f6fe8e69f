// Frame cost of behaviours, routines and delayed calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/loop/Engine.h"

using namespace engine;

namespace {

class Ticking : public Behaviour {
public:
    int n = 0;
    // Public here so that the floor below can call it as a plain virtual.
    void Update() override { ++n; }
};

// The floor: a plain loop of virtual calls over the objects. Seeing the
// only override, the compiler would bind and inline the call; kept here a
// call through the table, as the engine's is.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((noinline, optimize("no-devirtualize", "no-devirtualize-speculatively")))
#endif
void CallEach(const std::vector<Ticking*>& objects) {
    for (Ticking* t : objects) t->Update();
}

class Idle : public Behaviour {};

class Waiting : public Behaviour {
public:
    void Ping() {}
    static void DeclareReceivers(ReceiverTable& t) { t.Add("Ping", &Waiting::Ping); }
    Routine Wait() { co_await Seconds(1e9); }
};

void BM_FrameWithUpdates(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("t")->AddComponent<Ticking>();
    engine.Frame(1.0 / 60);
    for (auto _ : state) engine.Frame(1.0 / 60);
    state.SetLabel("behaviours overriding Update");
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What the frame's walk of Update pays per behaviour beyond the call: in one
// run, rounds of an empty frame, a frame with the behaviours and a plain
// loop of virtual calls over the same objects, each round timing all three;
// the medians give the walk's cost per behaviour over the empty frame, the
// loop's, and their ratio.
void BM_UpdateDispatchAgainstVirtualLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine full;
    std::vector<Ticking*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(GameObject::Create("t")->AddComponent<Ticking>());
    full.Frame(1.0 / 60);
    Engine empty;  // the newest is current; each frame makes its own current
    empty.Frame(1.0 / 60);
    using Clock = std::chrono::steady_clock;
    auto ns = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::nano>(b - a).count();
    };
    std::vector<double> walk, floor;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        empty.Frame(1.0 / 60);
        const auto t1 = Clock::now();
        full.Frame(1.0 / 60);
        const auto t2 = Clock::now();
        CallEach(objects);
        const auto t3 = Clock::now();
        benchmark::ClobberMemory();
        walk.push_back((ns(t1, t2) - ns(t0, t1)) / count);
        floor.push_back(ns(t2, t3) / count);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double w = median(walk), f = median(floor);
    state.counters["walk_ns"] = w;
    state.counters["virtual_ns"] = f;
    state.counters["ratio"] = f > 0 ? w / f : 0;
    std::printf("Update walk %.2f ns per behaviour, plain virtual loop %.2f ns: %.2f times\n", w, f,
                f > 0 ? w / f : 0);
    state.SetLabel("per behaviour, walk over an empty frame against the loop");
}
BENCHMARK(BM_UpdateDispatchAgainstVirtualLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("i")->AddComponent<Idle>();
    engine.Frame(1.0 / 60);
    for (auto _ : state) engine.Frame(1.0 / 60);
    state.SetLabel("behaviours without Update");
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutinesAndInvokes(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto* w = GameObject::Create("w")->AddComponent<Waiting>();
        w->StartRoutine(w->Wait());
        w->Invoke("Ping", 1e6f);
    }
    engine.Frame(1.0 / 60);
    for (auto _ : state) engine.Frame(1.0 / 60);
    state.SetLabel("routines waiting + pending delayed calls");
}
BENCHMARK(BM_FrameWithWaitingRoutinesAndInvokes)->Arg(1000)->Unit(benchmark::kMicrosecond);

class Probe1 : public Behaviour {};
class Probe2 : public Behaviour {};
class Probe3 : public Behaviour {};

void BM_GetComponentOnFiveComponents(benchmark::State& state) {
    Engine engine;
    GameObject* go = GameObject::Create("g");
    go->AddComponent<Idle>();
    go->AddComponent<Probe1>();
    go->AddComponent<Probe2>();
    go->AddComponent<Probe3>();
    for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<Probe3>());
    state.SetLabel("the last of five components");
}
BENCHMARK(BM_GetComponentOnFiveComponents);

}  // namespace

BENCHMARK_MAIN();
