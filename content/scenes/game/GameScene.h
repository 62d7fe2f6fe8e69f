// The game scene's builder: the scene-wide managers of the game (the game
// manager and the level keeper, object pools, the sector grid, the stash,
// sound and the traffic), the city's root and its ambience zones.
#pragma once

#include <vector>

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kPoolManagerObject = "PoolManager";
inline constexpr const char* kSectorManagerObject = "SectorManager";
inline constexpr const char* kStashManagerObject = "StashManager";
inline constexpr const char* kTrafficManagerObject = "TrafficManager";
inline constexpr const char* kRootCityObject = "RootCity";

void BuildGameScene(engine::Scene& scene);

// The wall time of each step of the last BuildGameScene, in order (for the
// load's benchmark; the objects' wake and first frame come after these).
struct SceneLoadStep {
    const char* name;
    double ms;
};
const std::vector<SceneLoadStep>& LastGameSceneLoadSteps();

}  // namespace content
