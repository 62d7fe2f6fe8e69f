// Physics costs: rays against a city-sized static world (a 100,000-triangle
// ground mesh plus 2,000 building boxes) and a fixed step with 200 moving
// dynamic bodies; also what the static city alone adds to each step.
//
// The two steps are also run on a bare Bullet world holding the same shapes
// (same seeds, same sizes, same sleeping rules), and the summary after the
// table prints the project's step beside the bare one with their ratio. The
// project's step is the physics module's own work per fixed step (push
// transform writes, step, write poses back, gather and deliver contacts),
// without the rest of the frame.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCity.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

using bench::BuildCity;
using bench::CityBuildings;
using bench::CityGround;
using bench::Lcg;

constexpr int kBodies = 200;
constexpr float kStep = 0.01f;  // s, the fixed step
constexpr float kPi = 3.14159265358979f;

// The 200-body arena: a closed, bouncy box keeps every body moving and touching.
struct ArenaBody {
    Vec3 position, velocity;
    bool sphere;
    float radius;
    Vec3 size;
    float mass;
};
struct ArenaWall {
    Vec3 position, size;
};
constexpr float kBounciness = 0.9f;
constexpr float kFriction = 0.1f;

std::vector<ArenaWall> ArenaWalls() {
    return {{{0, -0.5f, 0}, {40, 1, 40}},
            {{20.5f, 5, 0}, {1, 10, 40}},
            {{-20.5f, 5, 0}, {1, 10, 40}},
            {{0, 5, 20.5f}, {40, 10, 1}},
            {{0, 5, -20.5f}, {40, 10, 1}}};
}

std::vector<ArenaBody> ArenaBodies() {
    std::vector<ArenaBody> out;
    Lcg rng{3};
    for (int i = 0; i < kBodies; ++i) {
        ArenaBody b;
        b.position = {rng.Range(-18, 18), rng.Range(1, 8), rng.Range(-18, 18)};
        b.sphere = i % 2 != 0;
        if (b.sphere) {
            b.radius = rng.Range(0.3f, 0.8f);
        } else {
            b.size = {rng.Range(0.5f, 1.5f), rng.Range(0.5f, 1.5f), rng.Range(0.5f, 1.5f)};
        }
        b.mass = rng.Range(1, 50);
        b.velocity = {rng.Range(-6, 6), rng.Range(-2, 6), rng.Range(-6, 6)};
        out.push_back(b);
    }
    return out;
}

void BuildArena() {
    PhysicMaterial bouncy;
    bouncy.bounciness = kBounciness;
    bouncy.dynamicFriction = kFriction;
    bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
    for (const ArenaWall& w : ArenaWalls()) {
        GameObject* g = GameObject::Create("Wall");
        g->transform().SetPosition(w.position);
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(w.size);
        b->SetSharedMaterial(bouncy);
    }
    for (const ArenaBody& a : ArenaBodies()) {
        GameObject* g = GameObject::Create("Body");
        g->transform().SetPosition(a.position);
        Collider* c = nullptr;
        if (a.sphere) {
            auto* s = g->AddComponent<SphereCollider>();
            s->SetRadius(a.radius);
            c = s;
        } else {
            auto* b = g->AddComponent<BoxCollider>();
            b->SetSize(a.size);
            c = b;
        }
        c->SetSharedMaterial(bouncy);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(a.mass);
        rb->SetVelocity(a.velocity);
    }
}

// The same content in a bare Bullet world, set up as a careful direct user
// would: static objects asleep so nothing re-bounds them, the same sleeping
// rules for bodies.
class BareWorld {
public:
    BareWorld() {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
    }
    ~BareWorld() {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
        }
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    void AddCity() {
        mesh_ = CityGround();
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh_->triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh_->triangles.data());
        part.m_triangleIndexStride = 3 * sizeof(int32_t);
        part.m_numVertices = static_cast<int>(mesh_->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array_ = std::make_unique<btTriangleIndexVertexArray>();
        array_->addIndexedMesh(part, PHY_INTEGER);
        AddStatic(Keep(std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true)), btTransform::getIdentity(), 0.5f, 0);
        for (const bench::CityBuilding& b : CityBuildings()) {
            btTransform pose(btQuaternion(btVector3(0, 1, 0), b.yaw * kPi / 180.f),
                             btVector3(b.centre.x, b.centre.y, b.centre.z));
            AddStatic(Keep(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f)), pose, 0.5f, 0);
        }
    }

    void AddArena() {
        for (const ArenaWall& w : ArenaWalls()) {
            btTransform pose(btQuaternion::getIdentity(), btVector3(w.position.x, w.position.y, w.position.z));
            AddStatic(Keep(std::make_unique<btBoxShape>(btVector3(w.size.x, w.size.y, w.size.z) * 0.5f)), pose, kFriction,
                      1.f);
        }
        for (const ArenaBody& a : ArenaBodies()) {
            btCollisionShape* shape =
                a.sphere ? Keep(std::make_unique<btSphereShape>(a.radius))
                         : Keep(std::make_unique<btBoxShape>(btVector3(a.size.x, a.size.y, a.size.z) * 0.5f));
            btVector3 inertia;
            shape->calculateLocalInertia(a.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(a.mass, nullptr, shape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(a.position.x, a.position.y, a.position.z));
            info.m_friction = kFriction;
            info.m_restitution = kBounciness;
            info.m_angularDamping = 0.05f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(btVector3(a.velocity.x, a.velocity.y, a.velocity.z));
            world_.addRigidBody(body.get());
            objects_.push_back(std::move(body));
        }
    }

    void Step() { world_.stepSimulation(kStep, 0, kStep); }

private:
    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> s) {
        shapes_.push_back(std::move(s));
        return shapes_.back().get();
    }
    void AddStatic(btCollisionShape* shape, const btTransform& pose, float friction, float restitution) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape);
        obj->setWorldTransform(pose);
        obj->setFriction(friction);
        obj->setRestitution(restitution);
        obj->forceActivationState(ISLAND_SLEEPING);  // static: never re-bounded, never islanded
        world_.addCollisionObject(obj.get());
        objects_.push_back(std::move(obj));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::shared_ptr<CollisionMesh> mesh_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// A headless engine on the fixed step holding one of the worlds above, run
// for a few frames so caches are built and bodies are under way.
struct World {
    World(void (*build)(), int warmUpFrames) {
        Log::SetStderrLevel(LogLevel::Error);
        Time::SetFixedDeltaTime(kStep);
        build();
        engine.RunFrames(warmUpFrames, kStep);
    }
    Engine engine;
};

void BM_RaysAgainstCity(benchmark::State& state) {
    World world(BuildCity, 1);
    Lcg rng{11};
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 4096; ++i) {
        Vec3 origin{rng.Range(-450, 450), rng.Range(1.5f, 40), rng.Range(-450, 450)};
        // Half walk-level sight lines (up to 100 m), half aimed down at the ground.
        Vec3 dir = i % 2 ? Vec3{rng.Range(-1, 1), rng.Range(-0.1f, 0.1f), rng.Range(-1, 1)}
                         : Vec3{rng.Range(-0.3f, 0.3f), -1, rng.Range(-0.3f, 0.3f)};
        rays.emplace_back(origin, dir);
    }
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [o, d] = rays[i++ & 4095];
        RaycastHit hit;
        hits += Physics::Raycast(o, d, hit, 100.f);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit%"] = 100.0 * hits / double(state.iterations());
}
BENCHMARK(BM_RaysAgainstCity)->Unit(benchmark::kMicrosecond);

void BM_RaysAllHitsIntoBuffer(benchmark::State& state) {
    World world(BuildCity, 1);
    Lcg rng{13};
    RaycastHit buffer[16];
    for (auto _ : state) {
        Vec3 o{rng.Range(-450, 450), 2, rng.Range(-450, 450)};
        Vec3 d{rng.Range(-1, 1), 0, rng.Range(-1, 1)};
        benchmark::DoNotOptimize(Physics::RaycastNonAlloc(o, d, buffer, 300.f));
    }
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaysAllHitsIntoBuffer)->Unit(benchmark::kMicrosecond);

// The physics module's work for one fixed step.
void PhysicsStep(PhysicsModule& physics) {
    physics.OnPhysicsStep(kStep);
    physics.OnFixedStepCallbacks();
}

void BM_Step200Bodies(benchmark::State& state) {
    World world(BuildArena, 20);
    PhysicsModule& physics = *PhysicsModule::Require();
    for (auto _ : state) PhysicsStep(physics);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step200Bodies)->Unit(benchmark::kMicrosecond);

void BM_Step200BodiesBareBullet(benchmark::State& state) {
    BareWorld world;
    world.AddArena();
    for (int i = 0; i < 20; ++i) world.Step();
    for (auto _ : state) world.Step();
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step200BodiesBareBullet)->Unit(benchmark::kMicrosecond);

// The static city alone, nothing moving: what it adds to every step.
void BM_StepStaticCity(benchmark::State& state) {
    World world(BuildCity, 5);
    PhysicsModule& physics = *PhysicsModule::Require();
    for (auto _ : state) PhysicsStep(physics);
}
BENCHMARK(BM_StepStaticCity)->Unit(benchmark::kMicrosecond);

// The same with one building moved by a script before every step: only what
// moved is visited, not the whole city.
void BM_StepStaticCityOneMoved(benchmark::State& state) {
    World world(BuildCity, 5);
    PhysicsModule& physics = *PhysicsModule::Require();
    Transform& moved = GameObject::Find("Building")->transform();
    Vec3 home = moved.position();
    int i = 0;
    for (auto _ : state) {
        moved.SetPosition(home + Vec3{0, 0, (i++ & 1) ? 0.5f : 0.f});
        PhysicsStep(physics);
    }
}
BENCHMARK(BM_StepStaticCityOneMoved)->Unit(benchmark::kMicrosecond);

void BM_StepStaticCityBareBullet(benchmark::State& state) {
    BareWorld world;
    world.AddCity();
    for (int i = 0; i < 5; ++i) world.Step();
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_StepStaticCityBareBullet)->Unit(benchmark::kMicrosecond);

// Whole frames (one fixed step each), for what the rest of the frame adds.
void BM_FixedStep200Bodies(benchmark::State& state) {
    World world(BuildArena, 20);
    for (auto _ : state) world.engine.Frame(kStep);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixedStep200Bodies)->Unit(benchmark::kMicrosecond);

void BM_FixedStepStaticCity(benchmark::State& state) {
    World world(BuildCity, 5);
    for (auto _ : state) world.engine.Frame(kStep);
}
BENCHMARK(BM_FixedStepStaticCity)->Unit(benchmark::kMicrosecond);

// The console table, then each project step beside its bare baseline.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Compare("static city step", "BM_StepStaticCity", "BM_StepStaticCityBareBullet", 1.3);
        Compare("static city step with one building moved (bare: none)", "BM_StepStaticCityOneMoved", "BM_StepStaticCityBareBullet", 1.3);
        Compare("200-body step", "BM_Step200Bodies", "BM_Step200BodiesBareBullet", 1.2);
    }

private:
    void Compare(const char* what, const std::string& ours, const std::string& bare, double target) {
        auto a = times_.find(ours), b = times_.find(bare);
        if (a == times_.end() || b == times_.end() || b->second <= 0) return;
        std::printf("%s: project %.2f us, bare Bullet %.2f us, ratio %.2f (target %.1f)\n", what, a->second,
                    b->second, a->second / b->second, target);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
