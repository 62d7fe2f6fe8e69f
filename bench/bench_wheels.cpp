// Wheel costs: 30 bench cars (120 wheel colliders) driving about the
// benchmark city. Measures what the wheels add to each fixed step (their
// pass alone, timed between two probe modules around the wheel module), the
// whole step with them, and the same 30 cars on the bare library's own
// ray-cast vehicle over the same city, with the ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchCity.h"
#include "content/templates/vehicles/BenchCar.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/WheelModule.h"
#include "engine/time/Time.h"

using namespace engine;
using bench::Lcg;

namespace {

constexpr int kCars = 30;
constexpr float kStep = 0.01f;     // s
constexpr float kMotor = 250.f;    // N m per wheel
constexpr int kBareSteps = 2000;

using Clock = std::chrono::steady_clock;

// Where the cars start: open ground, clear of every building.
std::vector<Vec3> CarSpots() {
    std::vector<Vec3> spots;
    Lcg rng{21};
    const Vec3 half{3.f, 0.8f, 4.f};  // clear of the ground's bumps
    while (static_cast<int>(spots.size()) < kCars) {
        Vec3 p{rng.Range(-400, 400), 0.3f + content::BenchCarRideHeight(), rng.Range(-400, 400)};
        if (!Physics::CheckBox(p, half)) spots.push_back(p);
    }
    return spots;
}

// Keeps each car driving in slow curves, so every wheel works every step.
class Wander final : public Behaviour {
public:
    float phase = 0;

protected:
    void FixedUpdate() override {
        float steer = 25.f * std::sin(Time::fixedTime() * 0.4f + phase);
        int i = 0;
        for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>()) {
            w->SetMotorTorque(kMotor);
            if (i++ < 2) w->SetSteerAngle(steer);
        }
    }
};

// Probe modules just before and after the wheel module in the fixed step.
struct WheelTimer {
    Clock::time_point start;
    double seconds = 0;
};
class TimerStart final : public EngineModule {
public:
    explicit TimerStart(WheelTimer& t) : t_(t) {}
    int order() const override { return -1; }
    void OnFixedUpdateDone() override { t_.start = Clock::now(); }

private:
    WheelTimer& t_;
};
class TimerStop final : public EngineModule {
public:
    explicit TimerStop(WheelTimer& t) : t_(t) {}
    int order() const override { return 1; }
    void OnFixedUpdateDone() override { t_.seconds += std::chrono::duration<double>(Clock::now() - t_.start).count(); }

private:
    WheelTimer& t_;
};

void BuildCars(const std::vector<Vec3>& spots) {
    int n = 0;
    for (Vec3 p : spots) {
        content::BenchCar car = content::BuildBenchCar(p, float(n * 37 % 360));
        car.root->AddComponent<Wander>()->phase = float(n++);
    }
}

// The bare library's ray-cast vehicles on the same city: seconds per step
// of updating the 30 vehicles (their rays, suspension and friction).
double BareVehicleSecondsPerStep(const std::vector<Vec3>& spots) {
    using S = content::BenchCarTuning;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});

    auto mesh = bench::CityGround();
    btTriangleIndexVertexArray triangles(static_cast<int>(mesh->triangles.size() / 3), mesh->triangles.data(),
                                         3 * sizeof(int32_t), static_cast<int>(mesh->vertices.size()),
                                         &mesh->vertices[0].x, sizeof(Vec3));
    btBvhTriangleMeshShape groundShape(&triangles, true);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto addStatic = [&](btCollisionShape* shape, const btTransform& pose) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setWorldTransform(pose);
        world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(obj));
    };
    addStatic(&groundShape, btTransform::getIdentity());
    Lcg rng{7};
    for (int i = 0; i < bench::kBuildings; ++i) {
        bench::CityBuilding b = bench::NextBuilding(rng);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
        btQuaternion yaw(btVector3(0, 1, 0), b.yaw * SIMD_PI / 180.f);
        addStatic(shapes.back().get(), btTransform(yaw, {b.centre.x, b.centre.y, b.centre.z}));
    }

    btBoxShape chassis(btVector3(S::kWidth, S::kHeight, S::kLength) * 0.5f);
    btVector3 inertia;
    chassis.calculateLocalInertia(S::kMass, inertia);
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = S::kSpring / (S::kMass / 4);
    tuning.m_suspensionDamping = tuning.m_suspensionCompression = S::kDamper / (S::kMass / 4);
    tuning.m_maxSuspensionTravelCm = S::kSuspensionDistance * 100;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    for (size_t i = 0; i < spots.size(); ++i) {
        btVector3 p(spots[i].x, spots[i].y, spots[i].z);
        btQuaternion yaw(btVector3(0, 1, 0), float(int(i) * 37 % 360) * SIMD_PI / 180.f);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(yaw, p)));
        bodies.push_back(std::make_unique<btRigidBody>(S::kMass, motions.back().get(), &chassis, inertia));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        auto v = std::make_unique<btRaycastVehicle>(tuning, bodies.back().get(), &raycaster);
        v->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            btVector3 at((w % 2 ? 0.5f : -0.5f) * S::kTrack, S::kWheelHeight, (w < 2 ? 0.5f : -0.5f) * S::kWheelBase);
            v->addWheel(at, {0, -1, 0}, {-1, 0, 0}, S::kSuspensionDistance, S::kWheelRadius, tuning, w < 2);
        }
        vehicles.push_back(std::move(v));
    }
    double seconds = 0;
    for (int step = 0; step < kBareSteps; ++step) {
        for (size_t i = 0; i < vehicles.size(); ++i) {
            btRaycastVehicle& v = *vehicles[i];
            float steer = 25.f * std::sin(float(step) * kStep * 0.4f + float(i)) * SIMD_PI / 180.f;
            for (int w = 0; w < 4; ++w) v.applyEngineForce(kMotor / S::kWheelRadius, w);
            v.setSteeringValue(steer, 0);
            v.setSteeringValue(steer, 1);
        }
        auto start = Clock::now();
        for (auto& v : vehicles) v->updateVehicle(kStep);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        world.stepSimulation(kStep, 0, kStep);
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    return seconds / kBareSteps;
}

// The wheels' own pass per fixed step: 120 rays, suspensions, spins and tyres.
void BM_WheelPass30Cars(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    Time::SetFixedDeltaTime(kStep);
    WheelTimer timer;
    engine.AddModule(std::make_unique<TimerStart>(timer));
    engine.AddModule(std::make_unique<TimerStop>(timer));
    bench::BuildCity();
    engine.Frame(kStep);
    const std::vector<Vec3> spots = CarSpots();
    BuildCars(spots);
    engine.RunFrames(100, kStep);  // settled and moving
    double total = 0;
    for (auto _ : state) {
        timer.seconds = 0;
        engine.Frame(kStep);  // one fixed step
        state.SetIterationTime(timer.seconds);
        total += timer.seconds;
    }
    WheelModule* wheels = WheelModule::Find();
    state.counters["wheels"] = wheels ? wheels->wheelCount() : 0;
    double ours = total / double(std::max<int64_t>(state.iterations(), 1));
    double bare = BareVehicleSecondsPerStep(spots);
    state.counters["ours_us"] = ours * 1e6;
    state.counters["bare_us"] = bare * 1e6;
    state.counters["ours/bare"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_WheelPass30Cars)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole fixed step with the 30 cars on their wheels.
void BM_FixedStep30Cars(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    Time::SetFixedDeltaTime(kStep);
    bench::BuildCity();
    engine.Frame(kStep);
    BuildCars(CarSpots());
    engine.RunFrames(100, kStep);
    for (auto _ : state) engine.Frame(kStep);
}
BENCHMARK(BM_FixedStep30Cars)->Unit(benchmark::kMicrosecond);

// One wheel's ray on its own: 0.65 m down onto the city ground from open
// ground, with no body around it (the floor under the pass's cost).
void BM_WheelRayAlone(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    bench::BuildCity();
    engine.Frame(kStep);
    Lcg rng{5};
    for (auto _ : state) {
        Vec3 o{rng.Range(-400, 400), 0.85f, rng.Range(-400, 400)};
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(o, Vec3::down(), hit, 0.65f, kAllLayers, QueryTriggers::Ignore));
    }
}
BENCHMARK(BM_WheelRayAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
