// The generated city: how long it takes to build, and what a frame of the
// static city costs headless (the sector grid, the stash and the physics of
// thousands of static colliders, nothing moving).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/Startup.h"
#include "content/scenes/game/GameScene.h"
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/render/RenderModule.h"
#include "engine/render/backend/Window.h"

using namespace engine;
namespace city = content::city;

namespace {

void BM_CityLayout(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(city::GenerateCity());
}
BENCHMARK(BM_CityLayout)->Unit(benchmark::kMillisecond);

void BM_CityBuild(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    const city::CityLayout layout = city::GenerateCity();
    city::CityStats stats;
    for (auto _ : state) {
        state.PauseTiming();
        EngineOptions o;
        o.headless = true;
        auto engine = std::make_unique<Engine>(o);
        GameObject* root = GameObject::Create("RootCity");
        state.ResumeTiming();
        city::BuildCity(layout, *root, &stats);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = stats.objects;
    state.counters["colliders"] = stats.colliders;
}
BENCHMARK(BM_CityBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The "Game" scene with its city, headless: one 60 Hz frame once the sectors
// round the camera have settled.
void BM_StaticCityFrameHeadless(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    EngineOptions o;
    o.headless = true;
    Engine engine(o);
    content::StartUp(engine);
    const auto t0 = std::chrono::steady_clock::now();
    SceneManager::LoadScene("Game");
    engine.RunFrames(1, 1.0 / 60.0);
    const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    engine.RunFrames(180, 1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["scene_load_ms"] = buildMs;
    std::printf("Game scene with the city: load %.0f ms\n", buildMs);
}
BENCHMARK(BM_StaticCityFrameHeadless)->Unit(benchmark::kMicrosecond);

// Loading "Game" headless, as a start does it: the scene's build step by
// step, then the objects' wake and the first frame. Medians of the rounds.
void BM_GameSceneLoadSteps(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    std::vector<double> totals;
    std::map<std::string, std::vector<double>> steps;
    std::vector<std::string> order;
    for (auto _ : state) {
        EngineOptions o;
        o.headless = true;
        Engine engine(o);
        content::StartUp(engine);
        const auto t0 = std::chrono::steady_clock::now();
        SceneManager::LoadScene("Game");
        engine.RunFrames(1, 1.0 / 60.0);
        const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        totals.push_back(total);
        double built = 0;
        order.clear();
        for (const content::SceneLoadStep& s : content::LastGameSceneLoadSteps()) {
            steps[s.name].push_back(s.ms);
            order.emplace_back(s.name);
            built += s.ms;
        }
        steps["wake and first frame"].push_back(total - built);
    }
    order.emplace_back("wake and first frame");
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("Game scene load headless: %.0f ms (median of %zu)\n", median(totals), totals.size());
    for (const std::string& name : order) std::printf("  %-32s %7.1f ms\n", name.c_str(), median(steps[name]));
    state.counters["load_ms"] = median(totals);
}
BENCHMARK(BM_GameSceneLoadSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same in a window (under xvfb-run with Mesa's software GL here): a
// whole frame, drawn, with its draw calls and triangles.
void BM_CityFrameInWindow(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    auto window = Window::Open(1280, 720, "Hero City city benchmark");
    if (!window) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    EngineOptions o;
    o.headless = false;
    Engine engine(o);
    auto& render = engine.RequireModule<RenderModule>();
    if (!render.AttachWindow(std::move(window))) {
        state.SkipWithError("no GL context");
        return;
    }
    content::StartUp(engine);
    SceneManager::LoadScene("Game");
    engine.RunFrames(180, 1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["draw_calls"] = render.lastStats().drawCalls;
    state.counters["triangles"] = double(render.lastStats().triangles);
    std::printf("city frame in a window: %d draw calls, %lld triangles\n", render.lastStats().drawCalls,
                static_cast<long long>(render.lastStats().triangles));
}
BENCHMARK(BM_CityFrameInWindow)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
