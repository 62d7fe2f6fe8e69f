// Whole-process start: `herocity --help` and the menu's first frame headless
// for a returning player, each in pairs with a program that links SDL2 alone
// (start_floor), one process after the other, medians of the pairs. Wall
// time from spawn to exit and the peak resident memory of each process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPairs = 20;

struct Run {
    double ms = 0;
    double mb = 0;  // peak resident set
    int status = -1;
    std::string output;
};

// Spawns `args`, output to a file, and waits for it.
Run Spawn(const std::vector<std::string>& args) {
    Run run;
    const fs::path out = fs::temp_directory_path() / ("bench_start_" + std::to_string(getpid()) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    run.mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = status;
    posix_spawn_file_actions_destroy(&actions);
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n = 0;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) run.output.append(buf.data(), n);
        std::fclose(f);
    }
    fs::remove(out);
    return run;
}

// The game binary: the one built beside this, or HEROCITY_START_EXE (to set
// another build against the same floor).
std::string GameExe() {
    const char* other = std::getenv("HEROCITY_START_EXE");
    return other && *other ? other : HEROCITY_EXE;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// kPairs pairs of the floor and `game`; the medians go to the counters and
// a line.
void Pairs(benchmark::State& state, const std::vector<std::string>& game, const char* what) {
    std::vector<double> floorMs, floorMb, gameMs, gameMb;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            const Run f = Spawn({START_FLOOR_EXE});
            const Run g = Spawn(game);
            if (f.status != 0 || g.status != 0) {
                state.SkipWithError("a process failed");
                return;
            }
            floorMs.push_back(f.ms);
            floorMb.push_back(f.mb);
            gameMs.push_back(g.ms);
            gameMb.push_back(g.mb);
        }
    }
    const double fm = Median(floorMs), gm = Median(gameMs);
    state.counters["floor_ms"] = fm;
    state.counters["game_ms"] = gm;
    state.counters["ratio"] = fm > 0 ? gm / fm : 0;
    state.counters["floor_MB"] = Median(floorMb);
    state.counters["game_MB"] = Median(gameMb);
    std::printf("%s: %.1f ms %.1f MB, SDL2-only floor %.1f ms %.1f MB: %.2f times (medians of %zu pairs)\n", what, gm,
                Median(gameMb), fm, Median(floorMb), fm > 0 ? gm / fm : 0, gameMs.size());
}

void BM_HelpAgainstSdlFloor(benchmark::State& state) {
    Pairs(state, {GameExe(), "--help"}, "herocity --help");
}
BENCHMARK(BM_HelpAgainstSdlFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// A returning player: a save folder a first run has left (consent given).
// The frames to the menu's first one are found once; the process is then
// timed from spawn to exit with that many frames.
void BM_MenuFirstFrameHeadless(benchmark::State& state) {
    const fs::path save = fs::temp_directory_path() / ("bench_start_save_" + std::to_string(getpid()));
    fs::remove_all(save);
    fs::create_directories(save);
    const std::string saveArg = save.string();
    Run first = Spawn({GameExe(), "--headless", "--save", saveArg, "--consent", "accept", "--frames", "120"});
    if (first.status != 0) {
        state.SkipWithError("the first run failed");
        return;
    }
    // The loading count takes a few seconds of frames: the first frame count
    // that ends on the menu, by halving.
    auto onMenu = [&](int n) {
        const Run r = Spawn({GameExe(), "--headless", "--save", saveArg, "--frames", std::to_string(n)});
        return r.output.find("scene=Menu") != std::string::npos;
    };
    int frames = 0;
    int lo = 1, hi = 1200;
    if (onMenu(hi)) {
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (onMenu(mid)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        frames = hi;
    }
    if (frames == 0) {
        state.SkipWithError("the menu never came up");
        fs::remove_all(save);
        return;
    }
    state.counters["frames"] = frames;
    const std::string what = "menu's first frame headless (" + std::to_string(frames) + " frames, whole process)";
    Pairs(state, {GameExe(), "--headless", "--save", saveArg, "--frames", std::to_string(frames)}, what.c_str());
    fs::remove_all(save);
}
BENCHMARK(BM_MenuFirstFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
