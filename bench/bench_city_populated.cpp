// The populated city headless: "Game" with the hero played by the autoplay
// bot, the traffic manager raised to 30 cars and 40 pedestrians and topped up
// before the count starts, the HUD without a window. Frames of 1/60 s with
// the 0.01 s fixed step; prints the mean and the 99th-percentile frame, the
// mean cost of the frame's phases, and the traffic the manager held while it
// ran (the bot walks away from what spawned, so the manager keeps refilling).
// Run it a few times and take the median.
//
//   bench_city_populated [FRAMES [SEED]]   (default 3600 frames after the warm-up)
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/BenchCity.h"
#include "content/autoplay/AutoplayBot.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/storage/StorageModule.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUp = 300;           // frames before the top-up
constexpr int kCars = 30, kPedestrians = 40;
constexpr double kTopUpLimit = 90.0;  // s of game time

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3600;
    const int seed = argc > 2 ? std::atoi(argv[2]) : 7;
    Log::SetStderrLevel(LogLevel::Error);
    bench::BenchSaveFolder save("herocity-bench-populated");
    EngineOptions o;
    o.headless = true;
    o.fixedDeltaTime = 0.01;
    Engine engine(o);
    engine.RequireModule<StorageModule>();
    auto& input = engine.RequireModule<InputModule>();
    engine.RequireModule<AudioModule>();
    if (!bench::LoadGameScene(engine, "bench_city_populated")) return 1;
    auto& bot = input.system().AddSource(
        std::make_unique<content::autoplay::AutoplayBot>(content::autoplay::AutoplayOptions{.seed = uint64_t(seed)}));
    engine.RunFrames(kWarmUp, kFrame);
    const double topUp = bench::TopUpTraffic(engine, kCars, kPedestrians, kFrame, kTopUpLimit);
    const bench::TrafficHeld start = bench::HeldTraffic();

    bench::FrameTimer timer;
    timer.Run(engine, frames, kFrame);

    std::printf("bench_city_populated: %d frames of 1/60 s (0.01 s steps), seed %d\n", frames, seed);
    std::printf("  traffic maxima %d cars, %d pedestrians: held %d and %d after %.1f s of top-up\n", kCars,
                kPedestrians, start.cars, start.pedestrians, topUp);
    std::printf("  frame mean %.3f ms (cpu %.3f ms), p99 %.3f ms (target: mean under 2 ms)\n", timer.Mean(),
                timer.MeanCpu(), timer.P99());
    timer.PrintPhases("  ");
    timer.PrintHeld("  ");
    std::printf("  bot: walked %.1f m, goals %d, stuck %d, falls %d, exceptions %lld\n", bot.figures().walked,
                bot.figures().goals, bot.figures().stuck, bot.figures().falls,
                static_cast<long long>(bot.figures().exceptions));
    return 0;
}
