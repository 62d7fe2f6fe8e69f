/*
 * Records placed nodes in order so that the newest can be undone, and links a chosen source node
 * to a target. The placement history holds weak pointers, so a node deleted elsewhere merely
 * leaves an expired entry to skip.
 */
#include "tools/roadbake/TrafficClickTools.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Game::Traffic {

void TrafficPointClick::Place(const std::shared_ptr<Node>& node, const std::string& parent) {
    if (!node) return;
    (parent == kVehicleNodes ? VehicleNodes : PedestrianNodes).push_back(node);
    placed_.push_back({node, parent});
    (parent == kVehicleNodes ? currentVehicleNode : currentPedestrianNode) = node;
}

void TrafficPointClick::CtrlZ() {
    // Placements whose node is already gone are dropped on the way.
    while (!placed_.empty() && placed_.back().node.expired()) placed_.pop_back();
    if (placed_.empty()) return;
    // The lock keeps the node alive until it has been erased from both graphs.
    const std::shared_ptr<Node> newest = placed_.back().node.lock();
    placed_.pop_back();
    for (NodeArray* graph : {&VehicleNodes, &PedestrianNodes}) std::erase(*graph, newest);
    while (!placed_.empty() && placed_.back().node.expired()) placed_.pop_back();
    if (placed_.empty()) return;
    const Placed& last = placed_.back();
    if (last.parent == kVehicleNodes) currentVehicleNode = last.node;
    if (last.parent == kPedestrianNodes) currentPedestrianNode = last.node;
}

void TrafficPointClick::ClearLastLinks() {
    if (placed_.empty()) return;
    // Links from other nodes to this one stay.
    if (auto node = placed_.back().node.lock()) node->NodeLinks.clear();
}

void TrafficNodeClick::CreateLink() {
    const auto from = source.lock();
    const auto to = target.lock();
    if (!from || !to) return;
    // The pending link may already hold a spacer width, so only its target is set here. The link
    // runs one way.
    newLink.Link = to;
    from->NodeLinks.push_back(newLink);
    engine::Log::Info("New link added in: {} to: {}", from->Name, to->Name);
    ClearSources();
}

void TrafficNodeClick::ClearSources() {
    source.reset();
    target.reset();
    newLink = NodeLink{};
}

void TrafficNodeClick::DeleteLink() {
    const auto from = source.lock();
    if (!from) return;
    if (from->NodeLinks.empty()) {
        engine::Log::Info("{} don't have links.", from->Name);
        return;
    }
    // The source stays selected, so repeated calls remove links from newest to oldest.
    from->NodeLinks.pop_back();
    engine::Log::Info("Last link in: {}was been deleted.", from->Name);
}

}  // namespace Game::Traffic
