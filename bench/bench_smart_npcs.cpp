// Smart NPCs in the generated city, headless: the "Game" scene with the
// traffic held at nothing, the hero immortal, and 20 NPCs put on their
// smart controllers by a hit from him: 10 gang members (their pistols
// emptied, so they close in with the fist) fighting him and 10 cowardly
// civilians fleeing. An NPC handed back to its quiet controller is hit
// again, and one the pools took back is replaced, so the 20 stay smart.
// Frames of 1/60 s with the 0.01 s fixed step. Printed apart: the smart
// controllers' own steps (with the motors they drive), bracketed in the
// Update and FixedUpdate phases by two marker behaviours of neighbouring
// orders; the contact and trigger callbacks (all of the scene's, the smart
// NPCs' sensors among them); the physics step; the navigation phase.
// Beside it a bare Detour crowd of 20 members on the city's own mesh, from
// the NPCs' places toward the hero and away from him, and the ratio of the
// navigation phase to it. Targets: controllers, motors and sensors under
// 0.4 ms a frame; the navigation phase at most twice the bare crowd.
//
//   bench_smart_npcs [FRAMES]   (default 1800 frames after the warm-up)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchCity.h"
#include "bench/BenchSpans.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/storage/StorageModule.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/pools/PoolManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::SmartHumanoidController;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFighters = 10, kFleers = 10;
constexpr int kWarmUp = 120;      // frames after the hits, before the count
constexpr int kSmartOrder = 31000;  // the smart controllers' phase order, alone between the markers

using bench::MeshPointAway;
using bench::Spans;
double Ms(Clock::duration d) { return bench::SpanMs(d); }

struct SmartNpc {
    Ref<HumanoidNPC> npc;
    bool fighter = false;
    Vec3 start;
};

HumanoidNPC* Spawn(bool fighter, Vec3 at) {
    const char* kind = fighter ? content::kGangMember : content::kPedestrianTemplates[0];
    GameObject* g = Game::GlobalComponent::PoolManager::Instance().GetFromPool(kind, at, Quat::identity());
    HumanoidNPC* npc = g ? g->GetComponent<HumanoidNPC>() : nullptr;
    if (npc && fighter)
        for (auto* gun : npc->gameObject().GetComponentsInChildren<Game::Weapons::RangedWeapon>(true)) {
            gun->SetAmmoInCartridgeCount(0);
            gun->AmmoOutOfCartridgeCount = 0;
        }
    return npc;
}

void HitByHero(HumanoidNPC& npc, Game::Character::Player& hero) {
    npc.StatusNpc->OnHit(Game::Character::DamageType::MeleeHit, &hero, 1.f, npc.transform().position(), Vec3::forward(),
                         0.f);
}

// Keeps the 20 smart: re-hits those handed back, replaces those pooled; the
// number smart before it acted.
int KeepSmart(std::vector<SmartNpc>& npcs, Game::Character::Player& hero, int& replaced) {
    int smart = 0;
    for (SmartNpc& s : npcs) {
        HumanoidNPC* npc = s.npc.get();
        if (!npc || !npc->gameObject().activeInHierarchy()) {
            npc = Spawn(s.fighter, s.start);
            s.npc = Ref<HumanoidNPC>(npc);
            ++replaced;
            if (!npc) continue;
        }
        if (dynamic_cast<SmartHumanoidController*>(npc->CurrentController())) {
            ++smart;
            continue;
        }
        HitByHero(*npc, hero);
    }
    return smart;
}

// The bare library on the same work: a crowd of its own on the city's mesh,
// members at the NPCs' starting places walking to the hero (fighters) or to a
// point 60 m beyond their start away from him (fleers), sent back to their
// start on arrival and out again.
double BareCrowdMs(const std::vector<SmartNpc>& npcs, Vec3 hero, int frames, int& members) {
    detail::NavWorld& world = NavModule::Find()->world();
    std::unique_ptr<dtCrowd, detail::DtDeleter> crowd(dtAllocCrowd());
    crowd->init(int(npcs.size()), detail::NavWorld::kMaxAgentRadius, world.mesh());
    *crowd->getEditableFilter(0) = *world.crowd()->getFilter(0);
    for (int q = 0; q < 4; ++q) crowd->setObstacleAvoidanceParams(q, world.crowd()->getObstacleAvoidanceParams(q));
    dtQueryFilter filter;
    detail::NavWorld::MakeFilter(kAllAreas, filter);
    dtCrowdAgentParams params{};
    params.radius = 0.3f;
    params.height = 1.8f;
    params.maxAcceleration = 8.f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.f;
    params.pathOptimizationRange = params.radius * 30.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.separationWeight = 2.f;
    struct Member {
        int id = -1;
        Vec3 out, back;
        bool goingOut = true;
    };
    std::vector<Member> ms;
    auto target = [&](Member& m) {
        Vec3 at;
        const dtPolyRef ref = world.Nearest(m.goingOut ? m.out : m.back, {2, 4, 2}, filter, &at);
        if (ref) crowd->requestMoveTarget(m.id, ref, &at.x);
    };
    for (const SmartNpc& s : npcs) {
        Member m;
        m.back = s.start;
        Vec3 away = s.start - hero;
        away.y = 0.f;
        const float d = away.magnitude();
        m.out = s.fighter ? hero : MeshPointAway(s.start, 60.f, d > 0.01f ? std::atan2(away.x, away.z) : 0.f);
        Vec3 p;
        if (!world.Nearest(s.start, {2, 4, 2}, filter, &p)) continue;
        m.id = crowd->addAgent(&p.x, &params);
        if (m.id < 0) continue;
        target(m);
        ms.push_back(m);
    }
    members = int(ms.size());
    double total = 0;
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        crowd->update(float(kFrame), nullptr);
        total += Ms(Clock::now() - t0);
        for (Member& m : ms) {
            const dtCrowdAgent* ag = crowd->getAgent(m.id);
            const Vec3 goal = m.goingOut ? m.out : m.back;
            const float dx = goal.x - ag->npos[0], dz = goal.z - ag->npos[2];
            if (dx * dx + dz * dz < 2.f) {
                m.goingOut = !m.goingOut;
                target(m);
            }
        }
    }
    return frames ? total / double(frames) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1800;
    Log::SetStderrLevel(LogLevel::Error);
    ExecutionOrder<bench::SpanStartMark>(kSmartOrder - 1);
    ExecutionOrder<SmartHumanoidController>(kSmartOrder);
    ExecutionOrder<bench::SpanStopMark>(kSmartOrder + 1);
    bench::BenchSaveFolder save("herocity-bench-smart");
    EngineOptions o;
    o.headless = true;
    o.fixedDeltaTime = 0.01;
    Engine engine(o);
    engine.RequireModule<StorageModule>();
    engine.RequireModule<InputModule>();
    engine.RequireModule<AudioModule>();
    engine.AddModule(std::make_unique<bench::SpanFirstModule>());
    engine.AddModule(std::make_unique<bench::SpanLastModule>());
    if (!bench::LoadGameScene(engine, "bench_smart_npcs")) return 1;
    GameObject* marks = GameObject::Create("SmartMarks");
    marks->AddComponent<bench::SpanStartMark>();
    marks->AddComponent<bench::SpanStopMark>();
    bench::TopUpTraffic(engine, 0, 0, kFrame, 0.0);
    engine.RunFrames(60, kFrame);

    Game::Character::Player* hero = Game::Character::PlayerManager::Instance().Player.get();
    if (!hero || !NavModule::Find() || !NavMesh::isBuilt()) {
        std::fprintf(stderr, "bench_smart_npcs: no hero or no navigation mesh in the scene\n");
        return 1;
    }
    hero->Immortal = true;
    NavMeshHit self;
    const Vec3 heroAt = NavMesh::SamplePosition(hero->transform().position(), 3.f, kAllAreas, self)
                            ? self.position
                            : hero->transform().position();
    std::vector<SmartNpc> npcs;
    for (int i = 0; i < kFighters + kFleers; ++i) {
        SmartNpc s;
        s.fighter = i < kFighters;
        const float angle = float(i) * 6.2832f / float(kFighters + kFleers);
        s.start = MeshPointAway(heroAt, s.fighter ? 14.f + float(i % 3) * 3.f : 7.f + float(i % 3), angle);
        s.npc = Ref<HumanoidNPC>(Spawn(s.fighter, s.start));
        npcs.push_back(s);
    }
    engine.RunFrames(30, kFrame);
    int replaced = 0;
    KeepSmart(npcs, *hero, replaced);
    for (int f = 0; f < kWarmUp; ++f) {
        engine.Frame(kFrame);
        KeepSmart(npcs, *hero, replaced);
    }
    replaced = 0;
    Spans() = {};

    bench::FrameTimer timer;
    long long smartFrames = 0;
    for (int f = 0; f < frames; ++f) {
        timer.Run(engine, 1, kFrame);
        smartFrames += KeepSmart(npcs, *hero, replaced);
    }
    const double n = double(frames);
    const double smartMs = Spans().marked.ms / n, callbacksMs = Spans().callbacks.ms / n;
    const double physicsMs = Spans().physics.ms / n, navMs = timer.Phases().navigation;
    int members = 0;
    const double bareMs = BareCrowdMs(npcs, heroAt, frames, members);

    std::printf("bench_smart_npcs: %d frames of 1/60 s (0.01 s steps), %d fighting the hero and %d fleeing\n", frames,
                kFighters, kFleers);
    std::printf("  smart NPCs per frame: mean %.1f of %d (%d replaced after the pools took them)\n",
                double(smartFrames) / n, kFighters + kFleers, replaced);
    std::printf("  frame mean %.3f ms (cpu %.3f ms), p99 %.3f ms\n", timer.Mean(), timer.MeanCpu(), timer.P99());
    timer.PrintPhases("  ");
    std::printf("  smart controllers and their motors %.3f ms a frame; contact and trigger callbacks (sensors"
                " among them) %.3f ms; together %.3f ms (target: under 0.4 ms)\n",
                smartMs, callbacksMs, smartMs + callbacksMs);
    std::printf("  physics steps %.3f ms a frame\n", physicsMs);
    std::printf("  navigation phase %.3f ms a frame; bare Detour crowd of %d members %.3f ms; ratio %.2f"
                " (target: at most 2)\n",
                navMs, members, bareMs, bareMs > 0 ? navMs / bareMs : 0.0);
    return 0;
}
