/*
 * Moves cloud objects between an idle list and a flying list: MakeCloud fills the idle one, Launch
 * moves a cloud from idle to flying, and Update returns it once it is too far out. Run, the
 * routine begun by Start, times the making and launching and gives up the frame after each step,
 * so Update works on the same two lists in between. A cloud destroyed elsewhere drops out when its
 * reference is next read as null.
 */
#include "game/foundation/world/CloudSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

using engine::Random;
using engine::Vec3;

void CloudSpawner::Start() { StartRoutine(Run()); }

engine::Routine CloudSpawner::Run() {
    while (static_cast<int32_t>(CloudsPool.size() + CloudsPool_Spawned.size()) < poolSize) {
        // A failed make ends the filling, not the routine: the launches below go on with whatever
        // was made.
        if (!MakeCloud()) break;
        co_await engine::NextFrame();
    }
    // Read once, so a later change of the box's depth does not reach the batches.
    const float halfDepth = transform().localScale().z / 2.f;
    for (int32_t i = 0; i < kFirstFill; ++i) {
        Launch(0.f, DistnceToDeSpawn);
        co_await engine::NextFrame();
    }
    while (true) {
        for (int32_t i = 0; i < CountPerSpawn; ++i) {
            Launch(-halfDepth, halfDepth);
            co_await engine::NextFrame();
        }
        co_await engine::Seconds(SpawnRate);
    }
}

bool CloudSpawner::MakeCloud() {
    if (Clouds.empty()) {
        engine::Log::Warning("CloudSpawner on '{}': no cloud templates; no clouds are made", gameObject().name);
        return false;
    }
    const std::string& look = Clouds[static_cast<size_t>(Random::Range(0, static_cast<int>(Clouds.size())))];
    engine::GameObject* cloud = engine::Instantiate(look);
    if (!cloud) return false;  // the template warned
    cloud->SetActive(false);
    cloud->transform().SetParent(&transform(), true);  // the box's scale is not a size for the clouds
    CloudsPool.emplace_back(cloud);
    return true;
}

void CloudSpawner::Launch(float forwardFrom, float forwardTo) {
    engine::GameObject* cloud = nullptr;
    while (!cloud && !CloudsPool.empty()) {
        cloud = CloudsPool.back().get();
        CloudsPool.pop_back();  // a destroyed cloud just leaves the pool
    }
    if (!cloud) return;
    const engine::Transform& box = transform();
    const Vec3 size = box.localScale();
    const Vec3 at = box.position() + box.forward() * Random::Range(forwardFrom, forwardTo) +
                    box.up() * Random::Range(-size.y / 2.f, size.y / 2.f) +
                    box.right() * Random::Range(-size.x / 2.f, size.x / 2.f);
    cloud->transform().SetPosition(at);
    // Switched on only after it is placed, so it never shows where it last went idle.
    cloud->SetActive(true);
    CloudsPool_Spawned.emplace_back(cloud);
}

void CloudSpawner::Update() {
    const Vec3 centre = transform().position();
    const Vec3 step = transform().forward() * (engine::Time::deltaTime() * speed);
    // Compacts the list in place: kept never passes i, so no unread entry is overwritten. With
    // three clouds and the middle one too far out, the third moves to slot 1 and the resize to 2
    // drops the tail.
    size_t kept = 0;
    for (size_t i = 0; i < CloudsPool_Spawned.size(); ++i) {
        engine::GameObject* cloud = CloudsPool_Spawned[i].get();
        if (!cloud) continue;
        if (Vec3::Distance(cloud->transform().position(), centre) < DistnceToDeSpawn) {
            cloud->transform().Translate(step, engine::Space::Self);
            CloudsPool_Spawned[kept++] = CloudsPool_Spawned[i];
        } else {
            cloud->SetActive(false);
            CloudsPool.push_back(CloudsPool_Spawned[i]);
        }
    }
    CloudsPool_Spawned.resize(kept);
}

}  // namespace Game::GlobalComponent
