// The benchmarks' city: a 1 km square of gently bumped ground (a
// 100,000-triangle mesh) and 2,000 building boxes, the same every run; and,
// for the frame benchmarks, the game's own generated city: its "Game" scene
// on a headless engine with a save folder of its own, the traffic manager's
// held cars and pedestrians topped up to chosen maxima, and frames timed one
// by one with the engine's phase costs.
#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "content/Startup.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/StoredSettings.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace bench {

constexpr float kCitySize = 1000.f;  // m, a side of the square city
constexpr int kGroundCells = 224;    // per side: 224 x 224 x 2 = 100,352 triangles
constexpr int kBuildings = 2000;

// A small deterministic generator, so every run measures the same world.
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

inline std::shared_ptr<engine::CollisionMesh> CityGround() {
    auto m = std::make_shared<engine::CollisionMesh>();
    const int n = kGroundCells;
    const float step = kCitySize / float(n);
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            // Gentle bumps so the tree is not a flat sheet.
            float h = 0.5f * float((x * 7 + z * 13) % 5) * 0.1f;
            m->vertices.push_back({float(x) * step - kCitySize / 2, h, float(z) * step - kCitySize / 2});
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
            // Front faces up (clockwise seen from above in our frame).
            m->triangles.insert(m->triangles.end(), {a, c, d, a, d, b});
        }
    }
    return m;
}

// A building: its centre, size and yaw (degrees), from the city's generator.
struct CityBuilding {
    engine::Vec3 centre, size;
    float yaw = 0;
};

inline CityBuilding NextBuilding(Lcg& rng) {
    CityBuilding b;
    float h = rng.Range(6, 60);
    b.centre = {rng.Range(-480, 480), h / 2, rng.Range(-480, 480)};
    b.yaw = rng.Range(0, 90);
    b.size = {rng.Range(8, 30), h, rng.Range(8, 30)};
    return b;
}

// The city's buildings, in the order BuildCity makes them.
inline std::vector<CityBuilding> CityBuildings() {
    std::vector<CityBuilding> out;
    Lcg rng{7};
    for (int i = 0; i < kBuildings; ++i) out.push_back(NextBuilding(rng));
    return out;
}

inline void BuildCity() {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->AddComponent<engine::MeshCollider>()->SetSharedMesh(CityGround());
    Lcg rng{7};
    for (int i = 0; i < kBuildings; ++i) {
        CityBuilding b = NextBuilding(rng);
        engine::GameObject* g = engine::GameObject::Create("Building");
        g->transform().SetPosition(b.centre);
        g->transform().SetEulerAngles({0, b.yaw, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize(b.size);
    }
}

// --- The game's own city, headless, for the frame benchmarks ---

// A save folder of the run's own under the temporary directory, with the
// stored settings opened in it; at the end the settings go back to memory and
// the folder is removed. Make it before the engine, so it outlives it.
class BenchSaveFolder {
public:
    explicit BenchSaveFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
        engine::PersistentData::SetFolder(path_);
        engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(path_));
    }
    ~BenchSaveFolder() {
        engine::StoredSettings::SetCurrent(engine::StoredSettings::InMemory());
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchSaveFolder(const BenchSaveFolder&) = delete;
    BenchSaveFolder& operator=(const BenchSaveFolder&) = delete;

private:
    std::filesystem::path path_;
};

// Starts the game on a headless engine and loads "Game" at once; false (and
// a line on stderr) when the build list has no such scene.
inline bool LoadGameScene(engine::Engine& engine, const char* who) {
    content::StartUp(engine);
    engine.LoadSceneNow(0);
    const int game = engine.BuildIndexOf("Game");
    if (game < 0) {
        std::fprintf(stderr, "%s: no Game scene in the build list\n", who);
        return false;
    }
    engine.LoadSceneNow(game);
    return true;
}

// What the traffic manager holds: its spawned cars (those faster than
// 1 m/s as moving) and pedestrians still out.
struct TrafficHeld {
    int cars = 0, moving = 0, pedestrians = 0;
};

inline TrafficHeld HeldTraffic() {
    TrafficHeld held;
    const auto& traffic = Game::Traffic::TrafficManager::Instance();
    for (const auto& ref : traffic.spawnedVehicle) {
        const Game::Vehicle::DrivableVehicle* car = ref.get();
        if (!car) continue;
        ++held.cars;
        const engine::Rigidbody* body = car->MainRigidbody();
        if (body && body->velocity().sqrMagnitude() > 1.f) ++held.moving;
    }
    for (const auto& npc : traffic.spawnedNpcs) held.pedestrians += npc ? 1 : 0;
    return held;
}

// Raises (or lowers) the manager's maxima and runs frames of `dt` until it
// holds them, or for at most `limitSeconds` of game time; returns the game
// seconds run.
inline double TopUpTraffic(engine::Engine& engine, int cars, int pedestrians, double dt, double limitSeconds) {
    auto& traffic = Game::Traffic::TrafficManager::Instance();
    traffic.MaxCountVehicles = cars;
    traffic.MaxCountPedestrians = pedestrians;
    double t = 0;
    for (; t < limitSeconds; t += dt) {
        const TrafficHeld held = HeldTraffic();
        if (held.cars >= cars && held.pedestrians >= pedestrians) break;
        engine.Frame(dt);
    }
    return t;
}

// Times frames one by one: the wall-clock cost of each, the engine's phase
// costs summed, and the traffic held after each.
class FrameTimer {
public:
    void Run(engine::Engine& engine, int frames, double dt) {
        ms_.reserve(ms_.size() + size_t(frames));
        for (int i = 0; i < frames; ++i) {
            const double cpu = ThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(dt);
            ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpuMs_ += ThreadCpuMs() - cpu;
            const engine::FramePhaseTimes& t = engine.phaseTimes();
            sum_.input += t.input, sum_.fixed += t.fixed, sum_.update += t.update, sum_.navigation += t.navigation;
            sum_.animation += t.animation, sum_.late += t.late, sum_.ui += t.ui, sum_.end += t.end;
            const TrafficHeld held = HeldTraffic();
            cars_ += held.cars, moving_ += held.moving, pedestrians_ += held.pedestrians;
            minCars_ = std::min(minCars_, held.cars), minPedestrians_ = std::min(minPedestrians_, held.pedestrians);
        }
    }
    int frames() const { return int(ms_.size()); }
    double Mean() const { return ms_.empty() ? 0 : std::accumulate(ms_.begin(), ms_.end(), 0.0) / double(ms_.size()); }
    // The mean of the main thread's own CPU time per frame: on a shared machine
    // it leaves out the time the thread waited for a core.
    double MeanCpu() const { return ms_.empty() ? 0 : cpuMs_ / double(ms_.size()); }
    double P99() const {
        if (ms_.empty()) return 0;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(0.99 * double(sorted.size())))];
    }
    // The mean cost of each phase, ms.
    engine::FramePhaseTimes Phases() const {
        const double n = std::max(1.0, double(ms_.size()));
        const engine::FramePhaseTimes& s = sum_;
        return {s.input / n, s.fixed / n, s.update / n, s.navigation / n,
                s.animation / n, s.late / n, s.ui / n, s.end / n};
    }
    // "phases (mean ms): ..." on one line, after `indent`.
    void PrintPhases(const char* indent) const {
        const engine::FramePhaseTimes p = Phases();
        std::printf("%sphases (mean ms): input %.3f, fixed steps %.3f, update %.3f, navigation %.3f, animation %.3f,"
                    " late update %.3f, ui %.3f, end %.3f\n",
                    indent, p.input, p.fixed, p.update, p.navigation, p.animation, p.late, p.ui, p.end);
    }
    // "held: ..." on one line: the traffic's mean and least counts over the frames.
    void PrintHeld(const char* indent) const {
        const double n = std::max(1.0, double(ms_.size()));
        std::printf("%sheld: cars mean %.1f (least %d, moving %.1f), pedestrians mean %.1f (least %d)\n", indent,
                    double(cars_) / n, ms_.empty() ? 0 : minCars_, double(moving_) / n, double(pedestrians_) / n,
                    ms_.empty() ? 0 : minPedestrians_);
    }

private:
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }

    std::vector<double> ms_;
    double cpuMs_ = 0;
    engine::FramePhaseTimes sum_;
    long long cars_ = 0, moving_ = 0, pedestrians_ = 0;
    int minCars_ = 1 << 30, minPedestrians_ = 1 << 30;
};

}  // namespace bench
