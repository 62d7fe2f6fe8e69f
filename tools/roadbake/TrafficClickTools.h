// The node placing and linking tools of the road authoring, as library calls
// over node graphs: TrafficPointClick keeps the nodes placed one after the
// other (undo, clear the newest node's links), TrafficNodeClick links a chosen
// source node to a chosen target. They log what they did as the editor did.
//
// A placed node belongs to one of two graphs, named as their parents were:
// "VehicleNodes" and "PedestrianNodes"; undoing a placement removes the node
// from its graph (links to it then read as missing, which CureNodes drops).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/roadbake/Node.h"

namespace Game::Traffic {

class TrafficPointClick {
public:
    static constexpr const char* kVehicleNodes = "VehicleNodes";
    static constexpr const char* kPedestrianNodes = "PedestrianNodes";
    static constexpr float kStaticDistanceBetweenNodes = 10.f;  // m

    int nodeNetLength = 5;
    float distanceBetweenNodes = 5.f;  // m
    bool connectNextNode = true;

    NodeArray VehicleNodes;
    NodeArray PedestrianNodes;
    std::weak_ptr<Node> currentVehicleNode;
    std::weak_ptr<Node> currentPedestrianNode;

    // Adds `node` to the graph named `parent` as the newest placement.
    void Place(const std::shared_ptr<Node>& node, const std::string& parent);
    // Removes the newest placement; the newest one left becomes the current
    // node of its graph.
    void CtrlZ();
    // Empties the NodeLinks of the newest placement.
    void ClearLastLinks();

private:
    struct Placed {
        std::weak_ptr<Node> node;
        std::string parent;
    };
    std::vector<Placed> placed_;
};

class TrafficNodeClick {
public:
    std::weak_ptr<Node> source;
    std::weak_ptr<Node> target;
    NodeLink newLink;  // the link being prepared: its width is set before CreateLink

    // With both nodes chosen: appends the prepared link source -> target and
    // logs "New link added in: <source> to: <target>", then forgets the choice.
    void CreateLink();
    void ClearSources();
    // Removes the source's newest link, logging "Last link in: <name>was been
    // deleted."; a source without links logs "<name> don't have links.".
    void DeleteLink();
};

}  // namespace Game::Traffic
