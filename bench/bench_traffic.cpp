// Traffic in the generated city, headless: the "Game" scene without its hero
// and HUD, the camera held over the crossing with the most road points
// within the manager's spawn reach (away from the jump ramps), and the
// traffic manager holding 10, 20, 30 and 60 cars with 40 pedestrians (raised
// maxima, topped up by the manager itself). Each count runs on a fresh
// engine from the city's start, so every count is measured at the same age
// of its traffic. For each: the mean and 99th-percentile 1/60 s frame with the 0.01 s fixed step, the
// share of it in fixed steps and update (where the traffic and the physics
// run; the rest is mostly the renderer's headless collection), its phases,
// and what the manager held while it ran. Then the frame against the car
// count fitted as a line (fixed cost + cost per car) and as a power law of
// what the traffic adds to the empty city (exponent 1 is linear), and 60
// cars against 30. The empty city (maxima 0) comes first, as the floor.
// Targets: traffic and physics under 1 ms with 30 cars and 40 pedestrians,
// and 60 cars at most twice 30. On a shared machine one count can run in a
// slow spell and another in a quick one, so the counts are measured in turn
// for several rounds and each figure is the median of its rounds.
//
//   bench_traffic [--rounds R] [FRAMES [CARS...]]   (default 3 rounds, 1800
//   frames per count after the top-up; counts 0 10 20 30 60)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/BenchCity.h"
#include "content/city/CityGlide.h"
#include "content/city/CityLayout.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/camera/Camera.h"
#include "engine/storage/StorageModule.h"
#include "game/camera/PlayerCamera.h"

using namespace engine;
using Game::Traffic::TrafficManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPedestrians = 40;
constexpr double kTopUpLimit = 120.0;  // s of game time per count
const std::vector<int> kCarCounts = {0, 10, 20, 30, 60};

// The hero, its managers and the whole UI (controls and HUD) go; the camera
// rig and the city glide stop, so the camera stays where it is put.
void StripHeroAndHud() {
    for (const char* name : {content::kHeroObject, content::kPlayerManagerObject, "UI"})
        while (GameObject* g = GameObject::Find(name)) Object::DestroyImmediate(g);
    if (Camera* cam = Camera::main()) {
        if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
        if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    }
}

// The crossing (a point of four links or more) with the most vehicle road
// points within the spawn reach, among those with no jump ramp's raised road
// within kRampClearance: a ramp's chain adds points but not lanes, and cars
// queue behind it.
constexpr float kRampClearance = 120.f;  // m

Vec3 BusiestCrossing(const TrafficManager& traffic, int& most) {
    Vec3 best{};
    most = -1;
    const float street = content::city::kGroundY + 1.f;  // above it, a ramp's road
    for (const auto& p : traffic.listRoadPoints) {
        if (p->RoadLinks.size() < 4) continue;
        int near = 0;
        bool ramp = false;
        for (const auto& q : traffic.listRoadPoints) {
            const float d = (q->Point - p->Point).magnitude();
            near += d < TrafficManager::SpawnDistance ? 1 : 0;
            ramp = ramp || (d < kRampClearance && q->Point.y > street);
        }
        if (!ramp && near > most) most = near, best = p->Point;
    }
    return best;
}

struct Row {
    int cars;
    double mean, cpu, p99, topUp;
    double traffic;  // ms: fixed steps and update, where the traffic and the physics run
    bench::TrafficHeld held;
};

// Least squares of y on x: y = a + b x.
void FitLine(const std::vector<double>& x, const std::vector<double>& y, double& a, double& b) {
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) sx += x[i], sy += y[i], sxx += x[i] * x[i], sxy += x[i] * y[i];
    const double d = n * sxx - sx * sx;
    b = d != 0 ? (n * sxy - sx * sy) / d : 0;
    a = (sy - b * sx) / n;
}

// One count on a fresh engine: the city from its start, the manager topped
// up to `cars` and the pedestrians, then `frames` timed.
bool Measure(int cars, int frames, bool describe, Row& row) {
    EngineOptions o;
    o.headless = true;
    o.fixedDeltaTime = 0.01;
    Engine engine(o);
    engine.RequireModule<StorageModule>();
    if (!bench::LoadGameScene(engine, "bench_traffic")) return false;
    StripHeroAndHud();
    TrafficManager& traffic = TrafficManager::Instance();
    traffic.MaxCountVehicles = traffic.MaxCountPedestrians = 0;
    engine.Frame(kFrame);  // the manager loads its maps when it starts
    int nearPoints = 0;
    const Vec3 crossing = BusiestCrossing(traffic, nearPoints);
    if (Camera* cam = Camera::main()) cam->transform().SetPosition(crossing + Vec3{0, 25, -20});
    if (describe)
        std::printf("camera over the crossing at (%.0f, %.0f), %d road points within %.0f m\n", crossing.x, crossing.z,
                    nearPoints, double(TrafficManager::SpawnDistance));

    const int pedestrians = cars ? kPedestrians : 0;
    row = Row{cars, 0, 0, 0, 0, 0, {}};
    row.topUp = bench::TopUpTraffic(engine, cars, pedestrians, kFrame, kTopUpLimit);
    row.held = bench::HeldTraffic();
    bench::FrameTimer timer;
    timer.Run(engine, frames, kFrame);
    row.mean = timer.Mean(), row.cpu = timer.MeanCpu(), row.p99 = timer.P99();
    row.traffic = timer.Phases().fixed + timer.Phases().update;
    std::printf("%2d cars, %d pedestrians asked: held %d and %d after %.1f s of top-up\n", cars, pedestrians,
                row.held.cars, row.held.pedestrians, row.topUp);
    std::printf("  frame mean %.3f ms (cpu %.3f ms), p99 %.3f ms; fixed steps and update (traffic and physics)"
                " %.3f ms\n",
                row.mean, row.cpu, row.p99, row.traffic);
    timer.PrintPhases("  ");
    timer.PrintHeld("  ");
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--rounds") rounds = std::max(1, std::atoi(argv[2])), first = 3;
    const int frames = argc > first ? std::max(1, std::atoi(argv[first])) : 1800;
    std::vector<int> counts;
    for (int i = first + 1; i < argc; ++i) counts.push_back(std::max(0, std::atoi(argv[i])));
    if (counts.empty()) counts = kCarCounts;
    Log::SetStderrLevel(LogLevel::Error);
    bench::BenchSaveFolder save("herocity-bench-traffic");
    std::printf("bench_traffic: %d rounds of %d frames of 1/60 s (0.01 s steps) per count, each on a fresh city\n",
                rounds, frames);
    std::vector<std::vector<Row>> measured(counts.size());
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        for (size_t c = 0; c < counts.size(); ++c) {
            Row row{};
            if (!Measure(counts[c], frames, round == 1 && c == 0, row)) return 1;
            measured[c].push_back(row);
        }
    }
    // Each count's figures: the medians of its rounds.
    std::vector<Row> rows;
    for (const auto& runs : measured) {
        Row row = runs.back();
        std::vector<double> means, traffic;
        for (const Row& r : runs) means.push_back(r.mean), traffic.push_back(r.traffic);
        row.mean = Median(means), row.traffic = Median(traffic);
        rows.push_back(row);
    }
    if (rounds > 1) {
        std::printf("medians of %d rounds:", rounds);
        for (const Row& r : rows) std::printf(" %d cars %.3f ms (traffic and physics %.3f);", r.cars, r.mean, r.traffic);
        std::printf("\n");
    }

    // The fit over the counts with cars: a line, and a power law of what the
    // traffic adds to the empty city (its floor, when measured).
    const Row* at0 = nullptr;
    const Row* at30 = nullptr;
    const Row* at60 = nullptr;
    for (const Row& r : rows) {
        if (r.cars == 0) at0 = &r;
        if (r.cars == 30) at30 = &r;
        if (r.cars == 60) at60 = &r;
    }
    const double floor = at0 ? at0->mean : 0;
    std::vector<double> x, y, lx, ly;
    for (const Row& r : rows) {
        if (r.cars == 0) continue;
        x.push_back(r.cars), y.push_back(r.mean);
        if (r.mean > floor) lx.push_back(std::log(double(r.cars))), ly.push_back(std::log(r.mean - floor));
    }
    if (x.size() >= 2) {
        double a = 0, b = 0, la = 0, k = 0;
        FitLine(x, y, a, b);
        FitLine(lx, ly, la, k);
        std::printf("fit over %zu counts: frame = %.3f ms + %.4f ms per car; frame %s~ cars^%.2f\n", x.size(), a, b,
                    at0 ? "- empty city " : "", k);
    }
    if (at30 && at60)
        std::printf("30 cars and 40 pedestrians: frame %.3f ms, traffic and physics %.3f ms (target under 1 ms);"
                    " 60 cars / 30 cars = %.2f (at most 2)\n",
                    at30->mean, at30->traffic, at60->mean / at30->mean);
    return 0;
}
