// The game scene's builder: the scene-wide managers of the game (the game
// manager and the level keeper, object pools, the sector grid, the stash,
// sound and the traffic), the city's root and its ambience zones.
#pragma once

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

}  // namespace content
