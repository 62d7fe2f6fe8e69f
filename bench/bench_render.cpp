// Rendering cost of 5,000 boxes sharing one material (one instanced draw):
// with the GL renderer in a window (run under xvfb-run for Mesa's software
// GL) and headless with the null renderer (culling and batching only).
// Reported per frame: draw calls, instances, triangles; the frame time is
// the benchmark's own time per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/backend/NullRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/backend/Window.h"
#include "engine/core/loop/Engine.h"

using namespace engine;

namespace {

constexpr int kBoxes = 5000;

void BuildBoxes() {
    auto paint = std::make_shared<Material>("Paint");
    paint->SetColor(Color(0.8f, 0.5f, 0.3f));
    int side = int(std::ceil(std::sqrt(double(kBoxes))));
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = CreatePrimitive(PrimitiveType::Cube);
        go->transform().SetPosition(Vec3(float(i % side - side / 2) * 2.f, 0.5f, float(i / side) * 2.f + 5.f));
        go->transform().SetRotation(Quat::Euler(0.f, float(i * 7 % 90), 0.f));
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(paint);
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vec3(0.f, 60.f, -40.f));
    cam->transform().LookAt(Vec3(0.f, 0.f, 70.f));
    Camera* c = cam->AddComponent<Camera>();
    c->nearClipPlane = 0.01f;
    c->farClipPlane = 1000.f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50.f, -30.f, 0.f));
    sun->AddComponent<Light>();
    RenderSettings::SetFog(true);
}

void Report(benchmark::State& state, const RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = double(s.triangles);
}

void BM_GlFrame5000InstancedBoxes(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    auto window = Window::Open(1280, 720, "bench_render");
    if (!window) {
        state.SkipWithError("no display available (run under xvfb-run)");
        return;
    }
    EngineOptions options;
    options.headless = false;
    Engine engine(options);
    auto& render = engine.RequireModule<RenderModule>();
    if (!render.AttachWindow(std::move(window))) {
        state.SkipWithError("the GL renderer did not start");
        return;
    }
    render.window()->SetVSync(0);
    BuildBoxes();
    engine.RunFrames(3, 1.0 / 60.0);  // uploads and shader warm-up
    for (auto _ : state) {
        render.window()->PumpEvents();
        engine.Frame(1.0 / 60.0);
    }
    Report(state, render.lastStats());
}
BENCHMARK(BM_GlFrame5000InstancedBoxes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Arg 1: the null renderer records every draw (tests); 0: culling only.
void BM_NullFrame5000Boxes(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    Engine engine;
    auto& render = engine.RequireModule<RenderModule>();
    render.nullRenderer()->recordDraws = state.range(0) != 0;
    BuildBoxes();
    engine.RunFrames(2, 1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    Report(state, render.lastStats());
}
BENCHMARK(BM_NullFrame5000Boxes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
