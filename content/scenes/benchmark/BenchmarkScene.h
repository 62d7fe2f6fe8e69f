// The first-run benchmark scene and the bonus-game shell beside it, and the
// menu's routing into the benchmark.
//
// The benchmark: a small lit yard where the object-creation test drops the
// city's street props, and a canvas with the memory size, the progress bar
// and its percentage, and a result panel with the bonus-game button. Two
// groups: frame rate while props are made (5 s each), then the text
// workload (8 s). It ends in "Menu" through the main-menu loader.
//
// The bonus game is a shell: one button back to the menu.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kBenchmarkScene = "Benchmark";
inline constexpr const char* kBonusGameScene = "BonusGame";

inline constexpr const char* kBenchmarkObject = "PerformanceDetecting";
inline constexpr const char* kBenchmarkCanvas = "BenchmarkCanvas";
inline constexpr const char* kBenchmarkMemoryText = "BenchmarkCanvas/Memory";
inline constexpr const char* kBenchmarkProgress = "BenchmarkCanvas/Progress";
inline constexpr const char* kBenchmarkPercent = "BenchmarkCanvas/Percent";
inline constexpr const char* kBenchmarkResultPanel = "BenchmarkCanvas/ResultPanel";
inline constexpr const char* kBenchmarkBonusButton = "BenchmarkCanvas/ResultPanel/BonusGame";
inline constexpr const char* kBonusGameMenuButton = "BonusGameCanvas/Menu";
inline constexpr const char* kFirstRunObject = "PerformanceDetectingManager";

inline constexpr float kBenchmarkFrameRateTime = 5.f;  // s
inline constexpr float kBenchmarkObjectsTime = 5.f;    // s
inline constexpr float kBenchmarkTextTime = 8.f;       // s

void BuildBenchmarkScene(engine::Scene& scene);
void BuildBonusGameScene(engine::Scene& scene);
// The menu's PerformanceDetectingManager with its loader to the benchmark,
// which goes behind the menu's loading panel; the menu flow's first-open
// panel (the main menu) is hidden on the way.
void AddFirstRunBenchmark(engine::Scene& menu);

}  // namespace content
