/*
 * Turns each road graph, whose links refer to nodes by index, into node objects that point at one
 * another, then into the text of a node file. The command line is checked in full before any city
 * is generated, and both texts exist before the first file is opened.
 */
#include "tools/citynodes/CityNodes.h"

#include <iostream>
#include <utility>

#include "content/city/CityLayout.h"
#include "tools/roadbake/TextFile.h"

namespace content::city {

Game::Traffic::NodeArray ToNodes(const RoadGraph& graph) {
    Game::Traffic::NodeArray nodes;
    nodes.reserve(graph.nodes.size());
    for (const RoadGraphNode& n : graph.nodes) {
        auto node = std::make_shared<Game::Traffic::Node>();
        node->Name = n.name;
        node->Position = n.position;
        node->LineCount = n.lineCount;
        nodes.push_back(std::move(node));
    }
    // Needs every node in place first: nodes[i] was made from graph.nodes[i], so a link's indexes
    // work on either list and must be below its size.
    for (const RoadGraphLink& l : graph.links) {
        nodes[l.a]->NodeLinks.push_back({nodes[l.b], l.spacer});
        nodes[l.b]->NodeLinks.push_back({nodes[l.a], l.spacer});
    }
    return nodes;
}

std::string CityVehicleNodeFile() { return Game::Traffic::WriteNodeFile(ToNodes(CityVehicleGraph(GenerateCity()))); }

std::string CitySidewalkNodeFile() {
    return Game::Traffic::WriteNodeFile(ToNodes(CitySidewalkGraph(GenerateCity())));
}

int RunCityNodes(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: citynodes --roads FILE --sidewalks FILE\n";
    std::string roads, sidewalks;
    // Arguments go in pairs, in either order. An empty slot means "not given yet", which is how a
    // repeated option is caught and why an empty file name is refused.
    for (size_t i = 0; i < args.size(); i += 2) {
        std::string* slot = args[i] == "--roads" ? &roads : args[i] == "--sidewalks" ? &sidewalks : nullptr;
        if (!slot || i + 1 >= args.size() || args[i + 1].empty() || !slot->empty()) {
            std::cerr << "citynodes: bad or repeated option " << args[i] << "\n" << kUsage;
            return 2;
        }
        *slot = args[i + 1];
    }
    if (roads.empty() || sidewalks.empty() || roads == sidewalks) {
        std::cerr << kUsage;
        return 2;
    }
    const std::pair<std::string, std::string> files[] = {{roads, CityVehicleNodeFile()},
                                                         {sidewalks, CitySidewalkNodeFile()}};
    // Roads go first, so if the sidewalks fail the new roads file stays on disk.
    for (const auto& [path, text] : files) {
        if (!Game::Traffic::WriteTextFile(path, text)) {
            std::cerr << "citynodes: cannot write " << path << "\n";
            return 1;
        }
        std::cout << "citynodes: " << path << " (" << text.size() << " bytes)\n";
    }
    return 0;
}

}  // namespace content::city
