// The populated city headless: "Game" with the hero played by the autoplay
// bot, the traffic and pedestrians the scene brings, the HUD without a
// window. Frames of 1/60 s with the 0.01 s fixed step; prints the mean and
// the 99th-percentile frame and the mean cost of the frame's phases, and what
// is alive in the city (traffic cars and pedestrians against the 30 and 40
// the target asks for). Run it a few times and take the median.
//
//   bench_city_populated [FRAMES [SEED]]   (default 3600 frames after 300 of warm-up)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "content/Startup.h"
#include "content/autoplay/AutoplayBot.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/StorageModule.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/Human.h"
#include "game/vehicles/DrivableVehicle.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUp = 300;

struct PhaseSums {
    FramePhaseTimes sum;
    void Add(const FramePhaseTimes& t) {
        sum.input += t.input, sum.fixed += t.fixed, sum.update += t.update, sum.navigation += t.navigation;
        sum.animation += t.animation, sum.late += t.late, sum.ui += t.ui, sum.end += t.end;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3600;
    const int seed = argc > 2 ? std::atoi(argv[2]) : 7;
    Log::SetStderrLevel(LogLevel::Error);
    const std::filesystem::path save =
        std::filesystem::temp_directory_path() / ("herocity-bench-populated-" + std::to_string(::getpid()));
    std::filesystem::create_directories(save);
    PersistentData::SetFolder(save);
    StoredSettings::SetCurrent(StoredSettings::Open(save));
    {
        EngineOptions o;
        o.headless = true;
        Engine engine(o);
        engine.RequireModule<StorageModule>();
        auto& input = engine.RequireModule<InputModule>();
        engine.RequireModule<AudioModule>();
        content::StartUp(engine, {.demo = false});
        engine.LoadSceneNow(0);
        const int game = engine.BuildIndexOf("Game");
        if (game < 0) {
            std::fprintf(stderr, "bench_city_populated: no Game scene in the build list\n");
            return 1;
        }
        engine.LoadSceneNow(game);
        auto& bot = input.system().AddSource(
            std::make_unique<content::autoplay::AutoplayBot>(content::autoplay::AutoplayOptions{.seed = uint64_t(seed)}));
        engine.RunFrames(kWarmUp, kFrame);

        std::vector<double> ms;
        ms.reserve(size_t(frames));
        PhaseSums phases;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(kFrame);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            phases.Add(engine.phaseTimes());
        }
        const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double p99 = sorted[std::min(sorted.size() - 1, size_t(0.99 * double(sorted.size())))];
        const double n = double(frames);
        const FramePhaseTimes& s = phases.sum;

        int cars = 0, humans = 0;
        for (auto* v : FindObjectsOfType<Game::Vehicle::DrivableVehicle>()) cars += v ? 1 : 0;
        for (auto* h : FindObjectsOfType<Game::Character::Human>()) humans += h ? 1 : 0;
        std::printf("bench_city_populated: %d frames of 1/60 s (0.01 s steps), seed %d\n", frames, seed);
        std::printf("  frame mean %.3f ms, p99 %.3f ms (target: mean under 2 ms)\n", mean, p99);
        std::printf("  phases (mean ms): input %.3f, fixed steps %.3f, update %.3f, navigation %.3f, animation %.3f,"
                    " late update %.3f, ui %.3f, end %.3f\n",
                    s.input / n, s.fixed / n, s.update / n, s.navigation / n, s.animation / n, s.late / n, s.ui / n,
                    s.end / n);
        std::printf("  alive: %d vehicles (30 traffic cars asked), %d humans incl. the hero (40 pedestrians asked)\n",
                    cars, humans);
        std::printf("  bot: walked %.1f m, goals %d, stuck %d, falls %d, exceptions %lld\n", bot.figures().walked,
                    bot.figures().goals, bot.figures().stuck, bot.figures().falls,
                    static_cast<long long>(bot.figures().exceptions));
    }
    StoredSettings::SetCurrent(StoredSettings::InMemory());
    std::error_code ec;
    std::filesystem::remove_all(save, ec);
    return 0;
}
