// The benchmark's three tests: frame rate (FpsTest), object creation
// (InstantiateTest) and a text workload (CPUTest), each scoring about 100 on
// a device that keeps up.
//
// Rules:
// - FpsTest skips a frame whose time is zero (no 1/0 in the mean).
// - InstantiateTest counts a failed creation as made, after taking its 10
//   points, so templates that never build cannot hold the benchmark forever.
// - CPUTest works on an empty built-in text, as the phone does; it never
//   reads the process's standard input. Its clock is the engine's real clock
//   unless a test hands it another.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "game/foundation/benchmark/PerformanceTest.h"

namespace Game::GlobalComponent {

class FpsTest : public PerformanceTest {
public:
    float MaxFps = 58.f;  // frames per second that score 100
    float timer = 0.f;    // s
    float sumFps = 0.f;
    int32_t fpsCounter = 0;
    float fps = 0.f;
    float absFps = 0.f;
    bool isInit = false;

    void Init() override;
    void EndTesting() override;
    // Adds this frame's rate to the mean.
    void ChangeFps();

protected:
    void Update() override;
};

class InstantiateTest : public PerformanceTest {
public:
    std::vector<std::string> InstantiateObjects;              // template names
    std::vector<engine::Ref<engine::Transform>> InstantiatePoints;  // spawn places
    int32_t MaxObjectOnScene = 50;
    int32_t InstantiateObjectsCount = 100;
    float timer = 0.f;  // s until creating starts
    std::vector<engine::Ref<engine::GameObject>> ObjectsInScene;  // oldest first
    float Counter = 0.f;  // objects per fixed step
    int32_t count = 0;

    static constexpr float kFailureCost = 10.f;

    InstantiateTest() { Result = 100.f; }
    void Init() override;
    void EndTesting() override;
    // One object at a random place from a random template; false when none was made.
    bool TryInstantiate();

protected:
    void FixedUpdate() override;
    void OnDestroy() override;
};

class CPUTest : public PerformanceTest {
public:
    static constexpr double point = 0.27;  // workload rounds per unit of `count`
    static constexpr const char* kPattern = ">.*\n|\n";

    int32_t count = 100;
    double s = 0.0;
    double time = 0.0;  // ms, the clock at the step's start
    double t = 0.0;     // ms, the last step's length
    double absLeadTime = 0.0;
    double minLeadTime = 0.0;
    double maxLeadTime = 0.0;
    bool isInit = false;
    float timer = 0.f;  // s
    std::vector<double> results;
    // Milliseconds of a monotonic clock; empty: the engine's real clock.
    std::function<double()> clock;

    void Init() override;
    void EndTesting() override;
    // One round of the workload over `input`; returns what is left of it.
    static std::string Workload(const std::string& input);

protected:
    void FixedUpdate() override;

private:
    double Now() const;
};

struct Variants {
    // A new array of the nine patterns, in order.
    static std::vector<std::string> variantsCopy();
};

}  // namespace Game::GlobalComponent
