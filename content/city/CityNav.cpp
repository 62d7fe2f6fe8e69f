/*
 * Measures the box that the city's colliders fill, gathers navigation sources inside it, and has
 * the engine load a stored mesh for them or bake a new one. CityNavSettings supplies the cell
 * sizes for that call. A loaded mesh and a fresh bake both count as success; an empty city or a
 * failed bake is logged and gives false.
 */
#include "content/city/CityNav.h"

#include <chrono>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"

namespace content::city {

engine::NavMeshBuildSettings CityNavSettings() {
    engine::NavMeshBuildSettings s;
    s.cellSize = 1.f;
    s.cellHeight = 0.2f;
    s.tileSize = 64;
    return s;
}

bool PrepareCityNav(const engine::GameObject& rootCity) {
    using engine::NavMesh;
    // Taken before the sources are collected, so the logged seconds cover that work as well as the
    // load or bake.
    const auto started = std::chrono::steady_clock::now();
    // Everything the city's colliders cover, sleeping sectors included (the
    // city is baked before the stash sends any to sleep).
    engine::Bounds bounds;
    bool any = false;
    for (const engine::Collider* c : rootCity.GetComponentsInChildren<engine::Collider>(true)) {
        // The first collider's box replaces the default one, which would otherwise stay part of
        // the total.
        if (!any) bounds = c->bounds(), any = true;
        else bounds.Encapsulate(c->bounds());
    }
    if (!any) {
        engine::Log::Warning("City: nothing to bake a navigation mesh from");
        return false;
    }
    std::vector<engine::NavMeshAreaBox> volumes;
    // Not limited to children of rootCity: only the layers and the box are passed.
    const auto sources = NavMesh::CollectSources(engine::kAllLayers, bounds, &volumes);
    engine::Log::Info("City: preparing the navigation mesh from {} sources", sources.size());
    const NavMesh::LoadResult result =
        NavMesh::LoadOrBakeCache(kCityNavAsset, kCityNavCache, CityNavSettings(), sources, volumes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    switch (result) {
        case NavMesh::LoadResult::Loaded:
            engine::Log::Info("City: navigation mesh loaded in {0:F2} s", seconds);
            return true;
        case NavMesh::LoadResult::Rebaked:
            engine::Log::Info("City: navigation mesh baked in {0:F2} s", seconds);
            return true;
        case NavMesh::LoadResult::Failed:
            break;
    }
    engine::Log::Error("City: no navigation mesh came out of the city");
    return false;
}

}  // namespace content::city
