// The game scene's builder: the scene-wide managers of the game (object pools,
// sound) and the city's ambience zones.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kPoolManagerObject = "PoolManager";

void BuildGameScene(engine::Scene& scene);

}  // namespace content
