// The road baker's authoring graph: nodes placed along the city's roads (or
// sidewalks) and the links between them, as the city generator or a node file
// gives them. The baker turns a node graph into a road-point map
// (RoadMapPreprocessor.h). Graphs own their nodes through a NodeArray; links
// only observe, so cycles free with the array.
//
// Node file: the serializer's text of a NodeArray, "Game.Traffic.Node[]",
// each node {"Name","Position":{"x","y","z"},"LineCount","SpeedLimit","Links":[…],
// "NodeLinks":[{"Link":…,"SpacerLineWidth":…}]}, nodes shared by "$id"/"$ref".
// `Links` is the older plain form that ProblemFixer moves into `NodeLinks`.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "game/foundation/serialization/TypeOf.h"

namespace Game::Traffic {

class Node;

struct NodeLink {
    std::weak_ptr<Node> Link;
    float SpacerLineWidth = 0.f;  // m

    static GlobalComponent::Serialization::Record<NodeLink> DescribeType();
};

class Node {
public:
    std::string Name;
    engine::Vec3 Position;  // world position, m
    int32_t LineCount = 1;
    float SpeedLimit = std::numeric_limits<float>::infinity();  // km/h; infinity for no limit
    std::vector<std::weak_ptr<Node>> Links;
    std::vector<NodeLink> NodeLinks;

    // The Link of every NodeLink, in order (empty pointers for missing ones).
    std::vector<std::shared_ptr<Node>> GetLinkedNodesList() const;
    // The spacer of the first NodeLink to `toNode`, else 0.
    float GetSpaceLineWidthToNode(const Node* toNode) const;
    bool LinksTo(const Node* toNode) const;

    static GlobalComponent::Serialization::Record<Node> DescribeType() {
        using GlobalComponent::Serialization::Record;
        return Record<Node>("Game.Traffic.Node")
            .Field("Name", &Node::Name)
            .Field("Position", &Node::Position)
            .Field("LineCount", &Node::LineCount)
            .Field("SpeedLimit", &Node::SpeedLimit)
            .Field("Links", &Node::Links)
            .Field("NodeLinks", &Node::NodeLinks);
    }
};

inline GlobalComponent::Serialization::Record<NodeLink> NodeLink::DescribeType() {
    using GlobalComponent::Serialization::Record;
    return Record<NodeLink>("Game.Traffic.NodeLink")
        .Field("Link", &NodeLink::Link)
        .Field("SpacerLineWidth", &NodeLink::SpacerLineWidth);
}

using NodeArray = std::vector<std::shared_ptr<Node>>;

class NodeHelper {
public:
    // The last link of `linkList` that leads to `exampleNode`, or null.
    static NodeLink* FindLink(std::vector<NodeLink>& linkList, const Node* exampleNode);
};

// The nodes of a node file; throws the parser's JsonParseException for
// malformed text and std::runtime_error for a text that holds no node array,
// or one with a link to a node that is not an element of the array (written
// only inside a link, or a dangling "$ref"): such a node would be lost.
NodeArray ReadNodeFile(std::string_view text);
std::string WriteNodeFile(const NodeArray& nodes);

}  // namespace Game::Traffic
