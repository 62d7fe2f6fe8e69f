// roadbake: bakes node graphs into the game's road-point maps (RoadBake.h).
#include <string>
#include <vector>

#include "tools/roadbake/RoadBake.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Game::Traffic::RunRoadBake(args);
}
