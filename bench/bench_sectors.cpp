// Sector streaming: the camera crosses a sector border and the stash switches
// 2,000 props (one column of sectors goes to sleep, another wakes).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "game/foundation/world/SectorManager.h"
#include "game/foundation/world/StashManager.h"

using namespace engine;
using namespace Game::GlobalComponent;

namespace {

constexpr int kPropsPerSector = 334;  // six sectors switch per crossing: about 2,000 props

// Centres are 100 m apart: x = 4 gives -50 and x = 5 gives 50, so the border the camera crosses
// lies at 0.
Vec3 Centre(int x, int z) { return {-450.f + 100.f * float(x), 0, -450.f + 100.f * float(z)}; }

void BM_BorderCrossingSwitches2000Props(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    EngineOptions o;
    o.headless = true;
    Engine engine(o);
    Time::SetFixedDeltaTime(0.02f);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition(Centre(4, 4));
    GameObject::Create("SectorManager")->AddComponent<SectorManager>();
    GameObject* city = GameObject::Create("RootCity");
    // Columns 3 to 6 cover the 3 x 3 blocks round both camera positions, (4, 4) and (5, 4); the
    // loop below leaves columns 4 and 5 alone.
    for (int x = 3; x <= 6; ++x)
        for (int z = 3; z <= 5; ++z)
            for (int i = 0; i < kPropsPerSector; ++i) {
                GameObject* p = GameObject::Create("Prop", &city->transform());
                // Rows of 18, 5 m apart: x offsets run from -45 to 40 and, with i up to 333, z
                // offsets from -45 to 45, so the props stay inside their own sector.
                p->transform().SetPosition(Centre(x, z) + Vec3{float(i % 18) * 5 - 45, 0, float(i / 18) * 5 - 45});
                p->AddComponent<BoxCollider>();
                p->AddComponent<PseudoDynamicObject>();
            }
    GameObject* s = GameObject::Create("StashManager");
    auto* stash = s->AddComponent<StashManager>();
    stash->RootCity = city;
    s->AddComponent<StashHelper>()->UpdateObjects();
    engine.RunFrames(2, 0.02);
    // Matches the camera's start at (4, 4), so the first iteration is a real crossing.
    bool east = false;
    for (auto _ : state) {
        // The camera steps over the border; the next update switches the stash.
        east = !east;
        cam->transform().SetPosition(east ? Centre(5, 4) : Centre(4, 4));
        // The numbers fit z * 10 + x: 36, 46, 56 are column 6 and 33, 43, 53 column 3. No frame
        // runs in the loop, so the time is that of the camera move and these two calls.
        stash->ToggleSectorsObjects(east ? std::vector<int32_t>{36, 46, 56} : std::vector<int32_t>{33, 43, 53}, true);
        stash->ToggleSectorsObjects(east ? std::vector<int32_t>{33, 43, 53} : std::vector<int32_t>{36, 46, 56}, false);
    }
    state.counters["props_switched"] = 6.0 * kPropsPerSector;
}
BENCHMARK(BM_BorderCrossingSwitches2000Props)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
