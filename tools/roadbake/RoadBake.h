// The road baker's command line:
//   roadbake [--roads NODES --out-roads MAP] [--sidewalks NODES --out-sidewalks MAP]
// Each node file (Node.h) is baked into its map text (RoadMapPreprocessor.h) and
// written to the path given for it, replacing that file; nothing else is
// written. Every input is read and baked before the first file is written, so
// a refused graph leaves all outputs untouched. Exit codes: 0 written, 1 a graph
// could not be read or baked, or would bake to an empty map (the reason on
// stderr), 2 a bad command line (an output that is also an input, or both
// maps into one file, included).
#pragma once

#include <string>
#include <vector>

namespace Game::Traffic {

int RunRoadBake(const std::vector<std::string>& args);

}  // namespace Game::Traffic
