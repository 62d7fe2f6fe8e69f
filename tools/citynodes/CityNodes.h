// The generated city's road graphs (content/city/CityRoads.h) as the road
// baker's node graphs and node files. `citynodes` writes the files; roadbake
// bakes them into the maps under data/Maps:
//
//   citynodes --roads roads.nodes.json --sidewalks sidewalks.nodes.json
//   roadbake --roads roads.nodes.json --out-roads data/Maps/CityRoads.json
//            --sidewalks sidewalks.nodes.json --out-sidewalks data/Maps/CitySidewalks.json
//
// (scripts/bake-city runs both.) Every link is written both ways, in
// the graph's order, so the node file needs no curing and bakes the same
// bytes every time.
#pragma once

#include <string>
#include <vector>

#include "content/city/CityRoads.h"
#include "tools/roadbake/Node.h"

namespace content::city {

Game::Traffic::NodeArray ToNodes(const RoadGraph& graph);

// The node files of the city built from kCitySeed.
std::string CityVehicleNodeFile();
std::string CitySidewalkNodeFile();

// The command line above; 0 written, 1 a file could not be written, 2 a bad command line.
int RunCityNodes(const std::vector<std::string>& args);

}  // namespace content::city
