// Object pools and the main-thread queue: a hand-out plus return of a
// three-component template, and queueing plus draining 10,000 actions.
#include <benchmark/benchmark.h>

#include "content/templates/TestTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"
#include "game/foundation/MainThreadExecuter.h"
#include "game/foundation/pools/PoolManager.h"

using Game::GlobalComponent::MainThreadExecuter;
using Game::GlobalComponent::PoolManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;  // s

// One iteration is one hand-out and one return, so at most one object is out at a time and the
// next get can be served by the one just returned. The first hand-out comes before the loop and is
// not timed.
void BM_PoolGetAndReturn(benchmark::State& state) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    engine::Engine e;
    content::RegisterTestTemplates();
    auto* pools = engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    e.Frame(kFrame);
    pools->ReturnToPool(pools->GetFromPool(content::kTestInitableTemplate));  // the pool exists
    for (auto _ : state) {
        engine::GameObject* obj = pools->GetFromPool(content::kTestInitableTemplate);
        benchmark::DoNotOptimize(obj);
        pools->ReturnToPool(obj);
    }
    // One item is a whole get and return pair, not a single call.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolGetAndReturn);

void BM_QueueAndDrain10000(benchmark::State& state) {
    constexpr int kActions = 10000;
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    engine::Engine e;
    auto* executer = engine::GameObject::Create("MainThreadExecuter")->AddComponent<MainThreadExecuter>();
    executer->RunsPerFrame = kActions;  // one frame drains them all
    e.Frame(kFrame);
    int64_t ran = 0;
    for (auto _ : state) {
        // Each action holds a reference to ran, so the queue must be empty before this function
        // returns; the frame that follows drains it.
        for (int i = 0; i < kActions; ++i) MainThreadExecuter::Run([&ran] { ++ran; });
        e.Frame(kFrame);
    }
    benchmark::DoNotOptimize(ran);
    // Counts actions rather than frames: 3 iterations report 30,000 items.
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_QueueAndDrain10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
