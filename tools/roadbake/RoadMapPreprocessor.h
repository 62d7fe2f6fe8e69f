// Bakes a node graph into a road-point map (RoadPoint.h): cures the graph so
// every link is two-way, turns each node into a point (iteratively: long roads
// cannot exhaust the stack), splits edges longer than
// TrafficManager::NodesMaxDistance and writes the map text the game reads.
//
//   RoadMapPreprocessor baker;
//   std::string text = baker.PrebuildRoadPoints(nodes);   // "" for no nodes
//
// Rules kept from the authoring tools:
// - CureNodes drops links to missing nodes and to the node itself, and adds
//   every missing back link with the same spacer width.
// - A node's record takes its Position, LineCount and SpeedLimit (+infinity is
//   written as the float maximum, "no limit"); its links keep their order.
// - An edge of length d > 50 m gets floor(d / 50) points at even steps; they
//   take the LineCount of the point the split started from, no speed limit,
//   and the mean of both directions' spacers on every link of the chain.
// - The map's points are listed in the order they were made: nodes in
//   depth-first order from the first node given, then the inserted points.
//   The same graph always bakes to the same bytes.
// Refused with BakeError: a node whose record would keep a link to nothing
// (NodeBypass on an uncured graph), and a map the game would refuse.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/vehicles/roads/RoadPoint.h"
#include "tools/roadbake/Node.h"

namespace Game::Traffic {

class TrafficManager;

class BakeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record placed by hand, whose position AssignLinkPoint copies over.
struct PointGenerator {
    std::shared_ptr<RoadPoint> roadpoint;
};

class RoadMapPreprocessor {
public:
    RoadPointArray points;  // every record made, in the order made
    std::unordered_set<const Node*> usedNodes;
    std::unordered_set<const RoadPoint*> usedRPs;
    std::unordered_map<const Node*, std::shared_ptr<RoadPoint>> nodeToPoints;
    std::vector<PointGenerator> PointGen;
    RoadPointArray Mynodes;

    // Moves the plain `Links` of every node into its `NodeLinks` (width 0).
    static void ProblemFixer(const NodeArray& nodes);
    static void CureNodes(const NodeArray& nodes);

    // Makes the records of `node` and of every node reachable from it.
    void NodeBypass(const std::shared_ptr<Node>& node);
    // Splits the long edges of `rp` (see above).
    void RoadPointDistanceBypass(const std::shared_ptr<RoadPoint>& rp);
    // The map text of the cured graph; "" for no nodes. Throws BakeError.
    std::string PrebuildRoadPoints(const NodeArray& nodes);

    // Copies the Point of each PointGen record (and of the records it links,
    // three levels deep) onto the record of Mynodes at the same place; lane
    // counts and speed limits stay as authored.
    void AssignLinkPoint();

    // The points of a map text (the game's reader: refused texts throw).
    static RoadPointArray Decoder(std::string_view text);
};

// Reads the manager's vehicle map text, logs it, moves point i to
// myNodes[i] (the points past the end keep theirs) and adds the points to the
// manager's vehicle stores. Returns the points; throws as Decoder does.
RoadPointArray AssignValues(TrafficManager& manager, const std::vector<engine::Vec3>& myNodes);

}  // namespace Game::Traffic
