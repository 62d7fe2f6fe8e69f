// Frame cost of the animator phase: a crowd of humanoids on the content's
// controller, walking (a blend of two clips) with a few transitions.
#include <benchmark/benchmark.h>

#include "content/anim/AnimationContent.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorModule.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/loop/Engine.h"

using namespace engine;

namespace {

void BM_AnimatorCrowd(benchmark::State& state) {
    Engine engine;
    content::RegisterAnimationContent();
    auto controller = AnimatorController::Load("anim/Humanoid");
    std::vector<Animator*> crowd;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* npc = GameObject::Create("Npc");
        npc->transform().SetPosition(Vec3(float(i % 20) * 2.f, 0.f, float(i / 20) * 2.f));
        Skeleton::BuildHumanoid(npc->transform());
        Animator* a = npc->AddComponent<Animator>();
        a->SetController(controller);
        a->SetFloat("Forward", 0.25f + 0.5f * float(i % 3) / 2.f);
        crowd.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        // every 30 frames a tenth of the crowd jumps, lands a little later
        if (++frame % 30 == 0)
            for (size_t i = size_t(frame / 30) % 10; i < crowd.size(); i += 10) crowd[i]->SetBool("OnGround", false);
        if (frame % 30 == 10)
            for (Animator* a : crowd) a->SetBool("OnGround", true);
        engine.Frame(1.0 / 60.0);
    }
    state.SetLabel("humanoids: " + std::to_string(state.range(0)) + " (whole frames)");
}
BENCHMARK(BM_AnimatorCrowd)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
