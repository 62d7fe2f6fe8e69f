/*
 * Measures frame rate, object creation and a text workload, and reports each as a score. Init arms
 * a test, its Update or FixedUpdate then works until the test is over, and EndTesting passes
 * Result to CallEndTestingEvent, which tells the listener. FpsTest and CPUTest end when a
 * countdown of DetectingTime runs out, InstantiateTest when it has made its number of attempts.
 */
#include "game/foundation/benchmark/PerformanceTests.h"

#include <algorithm>
#include <regex>

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Templates.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"

namespace Game::GlobalComponent {

// Both methods are virtual, so the pointers registered here reach the override of the concrete
// test.
void PerformanceTest::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Init", &PerformanceTest::Init);
    t.Add("EndTesting", &PerformanceTest::EndTesting);
}

void PerformanceTest::CallEndTestingEvent(float result, PerformanceTest* test) {
    // Must come before the event: PerformanceDetecting::EndTest reads IsEnd during the call to see
    // whether the whole group is done.
    IsEnd = true;
    EndTestingEvent.Invoke(result, test);
}

// ---- FpsTest ----

void FpsTest::Init() {
    isInit = true;
    timer = DetectingTime;
}

void FpsTest::Update() {
    if (!isInit) return;
    timer -= engine::Time::deltaTime();
    if (timer <= 0.f) {
        isInit = false;
        // The score rests on frames counted over the planned time, not on the mean that ChangeFps
        // keeps: 290 frames in 5 s give 58. The closing frame is left out, as ChangeFps runs after
        // EndTesting.
        absFps = DetectingTime > 0.f ? static_cast<float>(fpsCounter) / DetectingTime : 0.f;
        EndTesting();
    }
    ChangeFps();
}

void FpsTest::ChangeFps() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0.f) return;  // a frame of no time has no rate
    // This is a mean of rates, which short frames pull up: frames of 0.01 s and 0.03 s give about
    // 67, though two frames in 0.04 s are 50 per second.
    sumFps += 1.f / dt;
    fpsCounter += 1;
    fps = 1.f / dt;
    absFps = sumFps / static_cast<float>(fpsCounter);
}

void FpsTest::EndTesting() {
    // With MaxFps at 58, a rate of 29 scores 50. Nothing caps it, so 60 scores about 103.
    Result = absFps * (100.f / MaxFps);
    CallEndTestingEvent(Result, this);
}

// ---- InstantiateTest ----

void InstantiateTest::Init() {
    IsEnd = false;
    // By default 5 s over 100 objects gives 0.05 s, longer than a 0.02 s step, so Counter stays at
    // one object per step. For 500 objects the 0.01 s is shorter than the step and Counter becomes
    // 2.
    timer = InstantiateObjectsCount > 0 ? DetectingTime / static_cast<float>(InstantiateObjectsCount) : 0.f;
    Counter = 1.f;
    count = 0;
    const float step = engine::Time::fixedDeltaTime();
    if (timer > 0.f && timer < step) Counter = step / timer;
}

void InstantiateTest::FixedUpdate() {
    if (IsEnd) return;
    // The timer only delays the first object. It is not set again, so from then on each step makes
    // a batch until the count is reached. The cast drops fractions: a Counter of 2.5 makes 2.
    if (timer <= 0.f) {
        const int n = static_cast<int>(Counter);
        for (int i = 0; i < n; ++i) {
            // Result starts at 100, so three failures leave 70; it can fall below zero.
            if (!TryInstantiate()) Result -= kFailureCost;
        }
    }
    timer -= engine::Time::fixedDeltaTime();
    if (count >= InstantiateObjectsCount) EndTesting();
}

bool InstantiateTest::TryInstantiate() {
    const int id = count;
    count += 1;  // a failed attempt counts too, so the test still ends
    if (InstantiateObjects.empty() || InstantiatePoints.empty()) {
        engine::Log::Warning("InstantiateTest on '{}': no templates or no spawn places", gameObject().name);
        return false;
    }
    const auto& point = InstantiatePoints[engine::Random::Range(0, static_cast<int>(InstantiatePoints.size()))];
    const std::string& name =
        InstantiateObjects[engine::Random::Range(0, static_cast<int>(InstantiateObjects.size()))];
    engine::Transform* place = point.get();
    if (!place) return false;
    engine::GameObject* made = engine::Instantiate(name, place->position(), place->rotation());
    if (!made) return false;
    made->name = std::to_string(id);
    ObjectsInScene.emplace_back(made);
    // At the default limit of 50, the 51st object removes the oldest one.
    if (static_cast<int32_t>(ObjectsInScene.size()) > MaxObjectOnScene) {
        engine::Object::Destroy(ObjectsInScene.front().get());
        ObjectsInScene.erase(ObjectsInScene.begin());
    }
    return true;
}

void InstantiateTest::EndTesting() {
    engine::Log::Info("{} {}", gameObject().name, Result);
    CallEndTestingEvent(Result, this);
}

// Drops the references only; the objects still in the scene are not destroyed here.
void InstantiateTest::OnDestroy() { ObjectsInScene.clear(); }

// ---- CPUTest ----

void CPUTest::Init() {
    timer = DetectingTime;
    t = absLeadTime = s = 0.0;
    // Starts high so that the first measured step replaces it.
    minLeadTime = 10000.0;
    maxLeadTime = 0.0;
    isInit = true;
}

// Calling an empty std::function throws, hence the test before the call.
double CPUTest::Now() const { return clock ? clock() : engine::RealClock::NowMs(); }

// Cuts everything from a '>' to the end of its line, and all other newlines: ">x\nAC\nGT\n"
// becomes "ACGT". The regex is static, so it is compiled in the first round only. Building the
// list of variants is part of the timed work, though its result goes unused.
std::string CPUTest::Workload(const std::string& input) {
    static const std::regex pattern(kPattern);
    std::string left = std::regex_replace(input, pattern, "");
    std::vector<std::string> variants = Variants::variantsCopy();
    (void)variants;
    return left;
}

void CPUTest::FixedUpdate() {
    if (IsEnd || !isInit) return;
    // The phone hands the workload an empty text; so does the desktop.
    static const std::string kInput;
    time = Now();
    // With the default count, 100 * 0.27 makes 27 rounds per fixed step.
    const int rounds = static_cast<int>(count * point);
    for (int i = 0; i < rounds; ++i) Workload(kInput);
    t = Now() - time;
    results.push_back(t);
    if (absLeadTime <= 0.0) absLeadTime = t;
    maxLeadTime = std::max(maxLeadTime, t);
    minLeadTime = std::min(minLeadTime, t);
    double sum = 0.0;
    for (double r : results) sum += r;
    absLeadTime = sum / static_cast<double>(results.size());

    timer -= engine::Time::deltaTime();
    if (timer <= 0.f) {
        isInit = false;
        EndTesting();
    }
}

void CPUTest::EndTesting() {
    // The mean step time in milliseconds costs two points each: 10 ms scores 80, 50 ms scores 0,
    // and slower steps go negative.
    Result = static_cast<float>(100.0 - 2.0 * absLeadTime);
    engine::Log::Info("CPUTest {}", Result);
    CallEndTestingEvent(Result, this);
    t = s;
}

// ---- Variants ----

std::vector<std::string> Variants::variantsCopy() {
    return {"agggtaaa|tttaccct",         "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
            "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
            "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct"};
}

}  // namespace Game::GlobalComponent
