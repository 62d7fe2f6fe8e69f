// Frame cost of the tween phase: 1,000 running move tweens, and 50 playing
// timeline directors (activation, transform and signal tracks, looping).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/timeline/TimelineDirector.h"
#include "engine/anim/tweens/Tween.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Receives the timeline's signals. The name "Hit" registered here has to match the "receiver"
// strings in kCutScene, and fired lets the benchmark report that signals really arrived.
class Cue : public Behaviour {
public:
    int fired = 0;
    void Hit() { ++fired; }
    static void DeclareReceivers(ReceiverTable& t) { t.Add("Hit", &Cue::Hit); }
};

void BM_FrameWithMoveTweens(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("t");
        // Endless yoyo loops keep every tween running however many iterations are timed; a single
        // 1 s pass would be over after about 60 frames, leaving idle frames to measure. The end x
        // cycles through 0 to 16.
        Tween::Move(go->transform(), {static_cast<float>(i % 17), 1, 2}, 1.f).Ease(Ease::OutSine).Loops(-1, LoopType::Yoyo);
    }
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
    state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
    // Rate plus invert gives seconds per tween per frame: a 100 us frame with 1000 tweens reads as
    // 100 ns. The whole frame is divided, so the cost of the bare objects is included.
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("move tweens running each frame");
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutTweens(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("t");
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
    state.SetLabel("the same objects, no tweens (baseline)");
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The loop lasts 2 s, or 120 frames at kFrame. If each of the four markers fires once a loop, 50
// directors average 200 / 120, about 1.67 signals per frame.
const char* kCutScene = R"({"duration": 2,
  "activation": [{"binding": "Actor", "intervals": [[0.25, 1.5]], "postPlayback": "Inactive"}],
  "signals": [{"binding": "Events", "markers": [
    {"time": 0, "receiver": "Hit"}, {"time": 0.5, "receiver": "Hit"},
    {"time": 1.0, "receiver": "Hit"}, {"time": 2.0, "receiver": "Hit"}]}],
  "transforms": [{"binding": "Camera", "position": {"x": [[0, 0], [1, 4], [2, 0]], "y": [[0, 1], [2, 3]]},
                  "rotation": {"y": [[0, 0], [2, 180]]}}]})";

void BM_FrameWithPlayingDirectors(benchmark::State& state) {
    Engine engine;
    auto asset = TimelineAsset::Parse(kCutScene, "bench");
    std::vector<Ref<Cue>> cues;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Director " + std::to_string(i));
        // Kept inactive until the asset, wrap mode and bindings are set, since enabling starts
        // playback.
        go->SetActive(false);
        auto* d = go->AddComponent<TimelineDirector>();
        d->asset = asset;
        d->wrapMode = DirectorWrapMode::Loop;
        auto* cue = go->AddComponent<Cue>();
        cues.emplace_back(cue);
        d->SetBinding("Events", cue);
        d->SetBinding("Actor", GameObject::Create("Actor", &go->transform()));
        d->SetBinding("Camera", &GameObject::Create("Camera", &go->transform())->transform());
        go->SetActive(true);  // plays on enable
    }
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
    int fired = 0;
    for (auto& c : cues) fired += c->fired;
    // The extra 1 is the untimed warm-up frame, whose signals are in fired too.
    state.counters["signals_per_frame"] = static_cast<double>(fired) / static_cast<double>(state.iterations() + 1);
    state.SetLabel("looping directors, each with activation, transform and signal tracks");
}
BENCHMARK(BM_FrameWithPlayingDirectors)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
