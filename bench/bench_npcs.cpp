// Quiet NPCs in the generated city, headless: the "Game" scene with the
// traffic held at nothing and 40 NPCs handed out of their pools around the
// hero, walkers and riders on their pedestrian controllers, cheering at him
// when he is near. Frames of 1/60 s with the 0.01 s fixed step. Printed
// apart: the NPCs' own steps (their controllers and obstacle sensors'
// bookkeeping, the cheering's sphere overlap), bracketed in the FixedUpdate
// and Update phases by two marker behaviours of neighbouring orders; the
// contact and trigger callbacks (the obstacle sensors among them); the
// animation phase (their animators). Then a knock-down of each, one at a
// time: the replacement by its ragdoll with the pose copy.
//
// Last, on a world of its own (a floor and nothing else), 10 NPCs knocked
// down at once lie as ragdolls: the physics steps of the 3 s after it,
// beside the same bodies, shapes and joints in a bare Bullet world stepped
// the same way, and the ratio. Targets: the NPCs' steps, callbacks and
// animators under 0.5 ms a frame; a knock-down under 0.1 ms; the ragdolls'
// steps at most 1.3 times the bare world's.
//
//   bench_npcs [FRAMES]   (default 1800 frames after the warm-up)
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench/BenchCity.h"
#include "bench/BenchSpans.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/npcs/Pedestrians.h"
#include "content/templates/npcs/Riders.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/storage/StorageModule.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/DummyNPCSensor.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/foundation/pools/PoolManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::HumanoidStatusNPC;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kNpcs = 40, kLying = 10;
constexpr int kWarmUp = 120;
constexpr int kNpcOrder = 32000;  // the NPCs' phase orders, alone between the markers
constexpr int kLyingSteps = 300;  // 3 s of 0.01 s steps
constexpr double kGetUpWait = 40.0;  // s: the knocked-down NPCs have stood up again (a ragdoll in a pile can lie 30 s)

using bench::MeshPointAway;
using bench::Spans;
double Ms(Clock::duration d) { return bench::SpanMs(d); }

const char* KindOf(int i) {
    // Three walkers to one rider, the riders taking turns.
    return i % 4 == 3 ? content::kRiderTemplates[(i / 4) % 4] : content::kPedestrianTemplates[i % 3];
}

HumanoidNPC* Spawn(const char* kind, Vec3 at) {
    GameObject* g = Game::GlobalComponent::PoolManager::Instance().GetFromPool(kind, at, Quat::identity());
    return g ? g->GetComponent<HumanoidNPC>() : nullptr;
}

// The ragdolls' bodies, shapes and joints again in a bare Bullet world.
class BareRagdolls {
public:
    BareRagdolls(detail::PhysicsWorld& ours, const std::vector<Ragdoll*>& ragdolls, const BoxCollider& floor) {
        world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
        world_->setGravity(ours.bullet().getGravity());
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        floorShape_ = std::make_unique<btBoxShape>(detail::ToBt(floor.size() * 0.5f));
        btRigidBody::btRigidBodyConstructionInfo fi(0, nullptr, floorShape_.get());
        fi.m_startWorldTransform.setOrigin(detail::ToBt(floor.transform().position()));
        fi.m_friction = 0.6f;
        bodies_.push_back(std::make_unique<btRigidBody>(fi));
        bodies_.back()->setUserIndex(-1);
        world_->addRigidBody(bodies_.back().get());
        std::map<const btRigidBody*, btRigidBody*> copies;
        for (size_t r = 0; r < ragdolls.size(); ++r)
            for (Rigidbody* rb : ragdolls[r]->bones()) {
                const detail::BodyEntry* e = ours.Body(*rb);
                if (!e) continue;
                const btRigidBody& src = *e->body;
                const btScalar inv = src.getInvMass();
                btVector3 inertia = src.getLocalInertia();
                btRigidBody::btRigidBodyConstructionInfo info(inv > 0 ? 1 / inv : 0, nullptr,
                                                              const_cast<btCollisionShape*>(src.getCollisionShape()),
                                                              inertia);
                info.m_startWorldTransform = src.getWorldTransform();
                info.m_linearDamping = src.getLinearDamping();
                info.m_angularDamping = src.getAngularDamping();
                info.m_friction = src.getFriction();
                info.m_restitution = src.getRestitution();
                auto body = std::make_unique<btRigidBody>(info);
                body->setLinearVelocity(src.getLinearVelocity());
                body->setAngularVelocity(src.getAngularVelocity());
                body->setUserIndex(int(r));
                copies[&src] = body.get();
                world_->addRigidBody(body.get());
                bodies_.push_back(std::move(body));
            }
        for (Ragdoll* ragdoll : ragdolls)
            for (Rigidbody* rb : ragdoll->bones()) {
                const Joint* joint = rb->gameObject().GetComponent<CharacterJoint>();
                const detail::JointEntry* je = joint ? ours.JointOf(*joint) : nullptr;
                const auto* cone = je ? dynamic_cast<const btConeTwistConstraint*>(je->constraint.get()) : nullptr;
                if (!cone) continue;
                btRigidBody* a = copies[&cone->getRigidBodyA()];
                btRigidBody* b = copies[&cone->getRigidBodyB()];
                if (!a || !b) continue;
                auto c = std::make_unique<btConeTwistConstraint>(*a, *b, cone->getAFrame(), cone->getBFrame());
                c->setLimit(cone->getSwingSpan1(), cone->getSwingSpan2(), cone->getTwistSpan(), cone->getLimitSoftness(),
                            cone->getBiasFactor(), cone->getRelaxationFactor());
                world_->addConstraint(c.get(), true);
                constraints_.push_back(std::move(c));
            }
    }
    ~BareRagdolls() {
        for (auto& c : constraints_) world_->removeConstraint(c.get());
        for (auto& b : bodies_) world_->removeRigidBody(b.get());
    }
    double StepMs(int steps, double dt) {
        double total = 0;
        for (int i = 0; i < steps; ++i) {
            const auto t0 = Clock::now();
            world_->stepSimulation(btScalar(dt), 0, btScalar(dt));
            total += Ms(Clock::now() - t0);
        }
        return total;
    }
    int bodies() const { return int(bodies_.size()) - 1; }
    int joints() const { return int(constraints_.size()); }

private:
    // The parts of one ragdoll never collide with each other.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
            const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
            return oa->getUserIndex() < 0 || oa->getUserIndex() != ob->getUserIndex();
        }
    };
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    Filter filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btBoxShape> floorShape_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btConeTwistConstraint>> constraints_;
};

struct KnockFigures {
    double ms = 0, worst = 0;
    int count = 0;
    void Add(double t) {
        ms += t;
        worst = std::max(worst, t);
        ++count;
    }
    double Mean() const { return count ? ms / count : 0.0; }
};

struct LyingFigures {
    double oursMs = 0, bareMs = 0;
    int bodies = 0, joints = 0, lying = 0;
};

// 10 NPCs knocked down at once on a floor: our steps and the bare world's.
LyingFigures LyingRagdolls() {
    LyingFigures out;
    bench::BenchSaveFolder save("herocity-bench-npcs-lying");
    EngineOptions o;
    o.headless = true;
    o.fixedDeltaTime = 0.01;
    Engine engine(o);
    engine.AddModule(std::make_unique<bench::SpanFirstModule>());
    engine.AddModule(std::make_unique<bench::SpanLastModule>());
    engine.RequireModule<PhysicsModule>();
    GameObject* floorObject = GameObject::Create("Floor");
    floorObject->transform().SetPosition({0.f, -0.5f, 0.f});
    auto* floor = floorObject->AddComponent<BoxCollider>();
    floor->SetSize({100.f, 1.f, 100.f});
    GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
    content::RegisterPedestrian(content::kPedestrianTemplates[0], {0.8f, 0.3f, 0.2f, 1.f});
    std::vector<HumanoidNPC*> npcs;
    for (int i = 0; i < kLying; ++i)
        if (HumanoidNPC* npc = Spawn(content::kPedestrianTemplates[0], {float(i % 5) * 3.f, 0.f, float(i / 5) * 3.f}))
            npcs.push_back(npc);
    engine.RunFrames(10, 0.01);
    std::vector<Ragdoll*> ragdolls;
    for (HumanoidNPC* npc : npcs) {
        auto* status = dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.get());
        if (!status) continue;
        status->ReplaceOnRagdoll(true, Vec3{0.f, 0.f, 3.f}, Game::Character::DamageType::Bullet);
        if (GameObject* r = status->currentRagdoll.get())
            if (auto* parts = r->GetComponent<Ragdoll>()) ragdolls.push_back(parts);
    }
    out.lying = int(ragdolls.size());
    Physics::SyncTransforms();
    BareRagdolls bare(PhysicsModule::Find()->world(), ragdolls, *floor);
    out.bodies = bare.bodies();
    out.joints = bare.joints();
    Spans() = {};
    for (int i = 0; i < kLyingSteps; ++i) engine.Frame(0.01);
    out.oursMs = Spans().physics.ms;
    out.bareMs = bare.StepMs(kLyingSteps, 0.01);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1800;
    Log::SetStderrLevel(LogLevel::Error);
    ExecutionOrder<bench::SpanStartMark>(kNpcOrder - 1);
    ExecutionOrder<HumanoidNPC>(kNpcOrder);
    ExecutionOrder<Game::Enemy::PedestrianHumanoidController>(kNpcOrder);
    ExecutionOrder<Game::Enemy::DummyNPCSensor>(kNpcOrder);
    ExecutionOrder<HumanoidStatusNPC>(kNpcOrder);
    ExecutionOrder<bench::SpanStopMark>(kNpcOrder + 1);
    KnockFigures cold, warm;
    int quiet = 0;
    bench::FrameTimer timer;
    double npcMs = 0, callbacksMs = 0;
    {
        bench::BenchSaveFolder save("herocity-bench-npcs");
        EngineOptions o;
        o.headless = true;
        o.fixedDeltaTime = 0.01;
        Engine engine(o);
        engine.RequireModule<StorageModule>();
        engine.RequireModule<InputModule>();
        engine.RequireModule<AudioModule>();
        engine.AddModule(std::make_unique<bench::SpanFirstModule>());
        engine.AddModule(std::make_unique<bench::SpanLastModule>());
        if (!bench::LoadGameScene(engine, "bench_npcs")) return 1;
        GameObject* marks = GameObject::Create("NpcMarks");
        marks->AddComponent<bench::SpanStartMark>();
        marks->AddComponent<bench::SpanStopMark>();
        bench::TopUpTraffic(engine, 0, 0, kFrame, 0.0);
        engine.RunFrames(60, kFrame);
        Game::Character::Player* hero = Game::Character::PlayerManager::Instance().Player.get();
        if (!hero || !NavMesh::isBuilt()) {
            std::fprintf(stderr, "bench_npcs: no hero or no navigation mesh in the scene\n");
            return 1;
        }
        hero->Immortal = true;
        const Vec3 heroAt = hero->transform().position();
        std::vector<Ref<HumanoidNPC>> npcs;
        for (int i = 0; i < kNpcs; ++i) {
            const float angle = float(i) * 6.2832f / float(kNpcs);
            npcs.emplace_back(Spawn(KindOf(i), MeshPointAway(heroAt, 3.f + float(i % 8) * 4.f, angle)));
        }
        engine.RunFrames(kWarmUp, kFrame);
        Spans() = {};
        timer.Run(engine, frames, kFrame);
        npcMs = Spans().marked.ms / double(frames);
        callbacksMs = Spans().callbacks.ms / double(frames);
        for (const auto& ref : npcs)
            if (HumanoidNPC* npc = ref.get(); npc && npc->gameObject().activeInHierarchy()) ++quiet;
        // Each knocked down in turn: first with the ragdoll pools still
        // filling (each ragdoll made on the spot), then again once they have
        // stood up and their ragdolls are back in the pools.
        for (KnockFigures* pass : {&cold, &warm}) {
            for (const auto& ref : npcs) {
                HumanoidNPC* npc = ref.get();
                auto* status = npc ? dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.get()) : nullptr;
                if (!status || !npc->gameObject().activeInHierarchy()) continue;
                const auto t0 = Clock::now();
                status->ReplaceOnRagdoll(true, Game::Character::DamageType::Bullet);
                const double ms = Ms(Clock::now() - t0);
                if (!status->currentRagdoll) continue;
                pass->Add(ms);
                engine.Frame(kFrame);
            }
            engine.RunSeconds(kGetUpWait, kFrame);
        }
    }
    const LyingFigures lying = LyingRagdolls();
    const auto p = timer.Phases();
    std::printf("bench_npcs: %d frames of 1/60 s (0.01 s steps), %d quiet NPCs handed out (%d still out at the end)\n",
                frames, kNpcs, quiet);
    std::printf("  frame mean %.3f ms (cpu %.3f ms), p99 %.3f ms\n", timer.Mean(), timer.MeanCpu(), timer.P99());
    timer.PrintPhases("  ");
    std::printf("  NPC controllers, sensors and cheering %.3f ms a frame; contact and trigger callbacks %.3f ms;"
                " animation phase %.3f ms; together %.3f ms (target: under 0.5 ms)\n",
                npcMs, callbacksMs, p.animation, npcMs + callbacksMs + p.animation);
    std::printf("  knock-down (ragdoll replacement and pose copy), ragdolls from full pools: mean %.3f ms, worst %.3f ms"
                " over %d (target: under 0.1 ms); while the pools still fill: mean %.3f ms over %d\n",
                warm.Mean(), warm.worst, warm.count, cold.Mean(), cold.count);
    std::printf("  %d lying ragdolls (%d bodies, %d joints), %d steps of 0.01 s: ours %.3f ms a step, bare Bullet"
                " %.3f ms; ratio %.2f (target: at most 1.3)\n",
                lying.lying, lying.bodies, lying.joints, kLyingSteps, lying.oursMs / kLyingSteps,
                lying.bareMs / kLyingSteps, lying.bareMs > 0 ? lying.oursMs / lying.bareMs : 0.0);
    return 0;
}
