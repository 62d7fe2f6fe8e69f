/*
 * Turns a node graph into the text of a road-point map, and offers helpers for moving the points
 * of a map by hand. PrebuildRoadPoints runs the stages in a fixed order: CureNodes, NodeBypass for
 * each node, then RoadPointDistanceBypass for each point made from a node. The last two share the
 * member containers: the used sets keep work from being repeated, and points holds the records
 * that links only observe.
 */
#include "tools/roadbake/RoadMapPreprocessor.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/storage/TextAssets.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Traffic {

namespace {

constexpr int kLinkLevels = 3;  // how deep AssignLinkPoint follows links

std::string NodeName(const Node& node) { return node.Name.empty() ? std::string("(unnamed node)") : node.Name; }

// The level count bounds the recursion even where links form a cycle: with 3, the start point and
// points up to three links away are written. Links are paired by index, and the surplus of a
// longer list is ignored.
void CopyPoints(const RoadPoint& from, RoadPoint& to, int levels) {
    to.Point = from.Point;
    if (levels == 0) return;
    const size_t n = std::min(from.RoadLinks.size(), to.RoadLinks.size());
    for (size_t k = 0; k < n; ++k) {
        const auto source = from.RoadLinks[k].Link.lock();
        const auto target = to.RoadLinks[k].Link.lock();
        if (source && target) CopyPoints(*source, *target, levels - 1);
    }
}

RoadLink* LinkTo(RoadPoint& from, const RoadPoint* to) {
    for (RoadLink& link : from.RoadLinks) {
        if (RoadPoint::Target(link) == to) return &link;
    }
    return nullptr;
}

}  // namespace

void RoadMapPreprocessor::ProblemFixer(const NodeArray& nodes) {
    for (const auto& node : nodes) {
        if (!node) continue;
        for (const auto& linked : node->Links) node->NodeLinks.push_back({linked, 0.f});
        // Clearing the old list makes a second run add nothing.
        node->Links.clear();
    }
}

void RoadMapPreprocessor::CureNodes(const NodeArray& nodes) {
    for (const auto& node : nodes) {
        if (!node) continue;
        // This pass removes missing and self links from every node before the next one begins,
        // which is why the next can dereference its target unchecked.
        std::erase_if(node->NodeLinks, [&](const NodeLink& link) {
            const auto target = link.Link.lock();
            return !target || target == node;
        });
    }
    for (const auto& node : nodes) {
        if (!node) continue;
        // Back links are added to other nodes only, so this node's list stays put.
        for (const NodeLink& link : node->NodeLinks) {
            const auto target = link.Link.lock();
            // If A links B with width 0.5 and B has no link back, B gains one of 0.5; an existing
            // back link keeps its own width.
            if (!target->LinksTo(node.get())) target->NodeLinks.push_back({node, link.SpacerLineWidth});
        }
    }
}

// Walks depth-first with an explicit stack. The visit lambda makes a node's record on first sight
// and returns false for a node that is null, already converted or without links; each Frame
// remembers which link of its node to fill next.
void RoadMapPreprocessor::NodeBypass(const std::shared_ptr<Node>& node) {
    auto visit = [this](const std::shared_ptr<Node>& n) {
        if (!n || usedNodes.contains(n.get()) || n->NodeLinks.empty()) return false;
        usedNodes.insert(n.get());
        auto record = GlobalComponent::Serialization::MakeInstance<RoadPoint>();
        record->Point = n->Position;
        record->LineCount = n->LineCount;
        record->SpeedLimit = std::isinf(n->SpeedLimit) && n->SpeedLimit > 0 ? RoadPoint::kNoSpeedLimit : n->SpeedLimit;
        // Sized up front so that link k of the record matches link k of the node.
        record->RoadLinks.resize(n->NodeLinks.size());
        nodeToPoints[n.get()] = record;
        points.push_back(std::move(record));
        return true;
    };
    if (!visit(node)) return;
    struct Frame {
        std::shared_ptr<Node> node;
        size_t next = 0;
    };
    std::vector<Frame> stack{{node, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.node->NodeLinks.size()) {
            stack.pop_back();
            continue;
        }
        const auto linked = top.node->NodeLinks[top.next].Link.lock();
        if (visit(linked)) {  // convert it first, then come back to fill this link
            // The push can move the frames and leave top dangling, so the loop restarts at once.
            // The index has not advanced: when this frame is on top again the linked node is
            // already used, visit returns false and the link is filled.
            stack.push_back({linked, 0});
            continue;
        }
        RoadLink& link = nodeToPoints.at(top.node.get())->RoadLinks[top.next];
        if (linked) {
            if (auto it = nodeToPoints.find(linked.get()); it != nodeToPoints.end()) link.Link = it->second;
        }
        link.SpacerLineWidth = top.node->GetSpaceLineWidthToNode(linked.get());
        if (link.Link.expired()) {
            throw BakeError(engine::Format("{} links {}, which has no point (a node without links?)",
                                           NodeName(*top.node), linked ? NodeName(*linked) : "a missing node"));
        }
        ++top.next;
    }
}

void RoadMapPreprocessor::RoadPointDistanceBypass(const std::shared_ptr<RoadPoint>& point) {
    const std::shared_ptr<RoadPoint> rp = point;  // `point` may live in `points`, which grows below
    if (!rp || usedRPs.contains(rp.get())) return;
    usedRPs.insert(rp.get());
    const float maxDistance = TrafficManager::NodesMaxDistance;
    for (size_t k = 0; k < rp->RoadLinks.size(); ++k) {
        const auto to = rp->RoadLinks[k].Link.lock();
        // A used neighbour has already handled this edge from its own side.
        if (!to || usedRPs.contains(to.get())) continue;
        const float d = engine::Vec3::Distance(rp->Point, to->Point);
        if (!(d > maxDistance)) continue;
        // With a limit of 50, d = 120 gives 2 points and steps of 40; d = 100 also gives 2, with
        // steps of about 33.3.
        const int count = static_cast<int>(std::floor(d / maxDistance));
        const float c = (rp->GetSpaceLineWidthToNode(*to) + to->GetSpaceLineWidthToNode(*rp)) * 0.5f;
        const engine::Vec3 step = (to->Point - rp->Point) / float(count + 1);
        RoadPointArray chain;
        for (int i = 1; i <= count; ++i) {
            auto inserted = GlobalComponent::Serialization::MakeInstance<RoadPoint>();
            inserted->Point = rp->Point + step * float(i);
            inserted->LineCount = rp->LineCount;
            chain.push_back(std::move(inserted));
        }
        for (size_t i = 0; i < chain.size(); ++i) {
            const std::shared_ptr<RoadPoint>& previous = i == 0 ? rp : chain[i - 1];
            const std::shared_ptr<RoadPoint>& next = i + 1 == chain.size() ? to : chain[i + 1];
            chain[i]->RoadLinks = {{previous, c}, {next, c}};
        }
        rp->RoadLinks[k] = {chain.front(), c};
        // The back link must lead to the far end of the chain, so that both directions pass the
        // same points.
        if (RoadLink* back = LinkTo(*to, rp.get())) *back = {chain.back(), c};
        for (auto& inserted : chain) {
            usedRPs.insert(inserted.get());
            // The record has to be stored before chain goes away, or the links to it would expire.
            points.push_back(std::move(inserted));
        }
    }
}

std::string RoadMapPreprocessor::PrebuildRoadPoints(const NodeArray& nodes) {
    if (nodes.empty()) return {};
    usedNodes.clear();
    nodeToPoints.clear();
    points.clear();
    usedRPs.clear();
    // This edits the caller's nodes, not a copy.
    CureNodes(nodes);
    for (const auto& node : nodes) NodeBypass(node);
    // The count is fixed before splitting, as points grows during the loop and the inserted points
    // need no visit.
    const size_t made = points.size();
    for (size_t i = 0; i < made; ++i) RoadPointDistanceBypass(points[i]);
    Mynodes = points;
    try {
        CheckRoadPointMap(Mynodes);
    } catch (const RoadMapException& e) {
        throw BakeError(engine::Format("the game would refuse this map: {}", e.what()));
    }
    return WriteRoadPointMap(Mynodes);
}

void RoadMapPreprocessor::AssignLinkPoint() {
    const size_t n = std::min(PointGen.size(), Mynodes.size());
    for (size_t i = 0; i < n; ++i) {
        if (PointGen[i].roadpoint && Mynodes[i]) CopyPoints(*PointGen[i].roadpoint, *Mynodes[i], kLinkLevels);
    }
}

RoadPointArray RoadMapPreprocessor::Decoder(std::string_view text) { return ReadRoadPointMap(text); }

RoadPointArray AssignValues(TrafficManager& manager, const std::vector<engine::Vec3>& myNodes) {
    const std::optional<std::string> text = engine::TextAssets::Load(manager.SerializedMapForVehicle);
    if (!text) throw RoadMapException(engine::Format("no vehicle map named \"{}\"", manager.SerializedMapForVehicle));
    engine::Log::Info("{}", *text);
    RoadPointArray loaded = RoadMapPreprocessor::Decoder(*text);
    for (size_t i = 0; i < loaded.size() && i < myNodes.size(); ++i) loaded[i]->Point = myNodes[i];
    // Positions are changed before this call, so the manager's stores receive points that are
    // already moved.
    TrafficManager::AddPoints(loaded, manager.sectorToRoadPoints, manager.listRoadPoints);
    return loaded;
}

}  // namespace Game::Traffic
