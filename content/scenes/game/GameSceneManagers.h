// The game scene's own singletons from the scene flow and the player's level:
// the game manager and the level keeper with the four skies the menu offers,
// under a sun whose lens flare the night sky switches off.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kGameManagerObject = "GameManager";
inline constexpr const char* kLevelManagerObject = "LevelManager";
inline constexpr const char* kGameSunObject = "GameSun";
inline constexpr int kGameSkyCount = 4;

void AddGameSceneManagers(engine::Scene& scene);

}  // namespace content
