// Frame cost of the UI: layout, pointer events and the draw list for a HUD
// of buttons with labels.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiProbe.h"

using namespace engine;

namespace {

// `panels` rows of ten labelled buttons, each row laid out by a group.
void BuildHud(int panels) {
    Canvas& c = ui::CreateCanvas("Hud");
    for (int p = 0; p < panels; ++p) {
        RectTransform& row = ui::CreateRect("Row", *c.rectTransform(), {0.f, 1.f}, {20.f, -20.f - 70.f * p}, {1800.f, 60.f});
        row.gameObject().AddComponent<HorizontalLayoutGroup>()->spacing = 8.f;
        for (int b = 0; b < 10; ++b) ui::CreateButton("Button", row, {0.5f, 0.5f}, {}, {100.f, 60.f}, "Buy 1,250");
    }
}

void BM_UiLayoutPass(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    for (auto _ : state) es.UpdateCanvases();
    state.SetLabel("buttons: " + std::to_string(state.range(0) * 10));
}
BENCHMARK(BM_UiLayoutPass)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_UiPointerDrag(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    std::vector<UiPointer> down{{1, {500, 1000}, {}, PointerPhase::Began}};
    es.ProcessPointers(down, true);
    float x = 500;
    for (auto _ : state) {
        x = x > 1500 ? 500 : x + 3;
        std::vector<UiPointer> move{{1, {x, 1000}, {3, 0}, PointerPhase::Moved}};
        es.ProcessPointers(move, true);
    }
    state.SetLabel("one finger moving over the HUD");
}
BENCHMARK(BM_UiPointerDrag)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    UiDrawList list;
    for (auto _ : state) {
        es.BuildDrawList(list);
        benchmark::DoNotOptimize(list.batches.data());
    }
}
BENCHMARK(BM_UiDrawList)->Arg(15)->Unit(benchmark::kMicrosecond);

// A whole UI frame as the game runs it: the pointer pass (with `pointers`), then
// the draw list (which lays out first).
void UiFrame(EventSystem& es, std::vector<UiPointer>& pointers, UiDrawList& list) {
    es.ProcessPointers(pointers, true);
    es.BuildDrawList(list);
    benchmark::DoNotOptimize(list.batches.data());
}

// What the retained UI really did per frame while the benchmark ran.
class CountersPerFrame {
public:
    explicit CountersPerFrame(const EventSystem& es) : es_(es), start_(es.counters()) {}
    void Report(benchmark::State& state) const {
        const UiCounters& now = es_.counters();
        auto perFrame = [](uint64_t n) { return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations); };
        state.counters["layouts"] = perFrame(now.layoutPasses - start_.layoutPasses);
        state.counters["rebuilds"] = perFrame(now.batchRebuilds - start_.batchRebuilds);
        state.counters["copies"] = perFrame(now.listCopies - start_.listCopies);
    }

private:
    const EventSystem& es_;
    UiCounters start_;
};

// Nothing changes from frame to frame.
void BM_UiFrameUnchanged(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    UiDrawList list;
    std::vector<UiPointer> none;
    UiFrame(es, none, list);
    CountersPerFrame counted(es);
    for (auto _ : state) UiFrame(es, none, list);
    counted.Report(state);
    state.SetLabel("150 buttons, nothing changed");
}
BENCHMARK(BM_UiFrameUnchanged)->Arg(15)->Unit(benchmark::kMicrosecond);

// One label's text changes every frame (a money counter).
void BM_UiFrameOneTextChanging(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    auto* label = UiProbe::Get<Text>("Text");
    UiDrawList list;
    std::vector<UiPointer> none;
    UiFrame(es, none, list);
    int money = 0;
    CountersPerFrame counted(es);
    for (auto _ : state) {
        label->text = "Buy " + std::to_string(++money % 10000);
        UiFrame(es, none, list);
    }
    counted.Report(state);
    state.SetLabel("one text changing per frame");
}
BENCHMARK(BM_UiFrameOneTextChanging)->Arg(15)->Unit(benchmark::kMicrosecond);

// A finger held down and moving over the buttons (enter/exit and tints change).
void BM_UiFrameFingerMoving(benchmark::State& state) {
    Engine engine;
    BuildHud(static_cast<int>(state.range(0)));
    EventSystem& es = EventSystem::Require();
    UiDrawList list;
    std::vector<UiPointer> down{{1, {500, 1000}, {}, PointerPhase::Began}};
    UiFrame(es, down, list);
    std::vector<UiPointer> move(1);
    float x = 500;
    CountersPerFrame counted(es);
    for (auto _ : state) {
        x = x > 1500 ? 500 : x + 3;
        move[0] = {1, {x, 1000}, {3, 0}, PointerPhase::Moved};
        UiFrame(es, move, list);
    }
    counted.Report(state);
    state.SetLabel("a finger moving over the HUD");
}
BENCHMARK(BM_UiFrameFingerMoving)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
