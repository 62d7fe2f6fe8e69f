// The game's build list: the scenes by index, as the scene flow loads them.
//   0 start-up, 1 "Menu", 2 "Game", 3 "Splash", 4 "Benchmark" (the first
//   run's device check), 5 "BonusGame". The platform's demo world is not one
//   of them (content/scenes/demo adds it for the platform's tests).
#pragma once

namespace engine {
class Engine;
}

namespace content {

void RegisterBuildList(engine::Engine& engine);

}  // namespace content
