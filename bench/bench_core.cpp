// Frame cost of behaviours, routines and delayed calls.
#include <benchmark/benchmark.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/loop/Engine.h"

using namespace engine;

namespace {

class Ticking : public Behaviour {
public:
    int n = 0;

protected:
    void Update() override { ++n; }
};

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
