// The game's build list: the scenes by index, as the scene flow loads them.
//   0 start-up, 1 "Menu", 2 "Game", 3 "Splash", 4 "Benchmark" (the first
//   run's device check), 5 "BonusGame".
#pragma once

namespace engine {
class Engine;
}

namespace content {

struct BuildListOptions {
    bool demo = false;  // the menu shows the demo world behind it (windowed runs)
};

void RegisterBuildList(engine::Engine& engine, const BuildListOptions& options = {});

}  // namespace content
