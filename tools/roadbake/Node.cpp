#include "tools/roadbake/Node.h"

#include <stdexcept>

#include "engine/core/Format.h"
#include "game/foundation/VelsaSerializier.h"

namespace Game::Traffic {

std::vector<std::shared_ptr<Node>> Node::GetLinkedNodesList() const {
    std::vector<std::shared_ptr<Node>> linked;
    linked.reserve(NodeLinks.size());
    for (const NodeLink& link : NodeLinks) linked.push_back(link.Link.lock());
    return linked;
}

float Node::GetSpaceLineWidthToNode(const Node* toNode) const {
    for (const NodeLink& link : NodeLinks) {
        if (link.Link.lock().get() == toNode) return link.SpacerLineWidth;
    }
    return 0.f;
}

bool Node::LinksTo(const Node* toNode) const {
    for (const NodeLink& link : NodeLinks) {
        if (link.Link.lock().get() == toNode) return true;
    }
    return false;
}

NodeLink* NodeHelper::FindLink(std::vector<NodeLink>& linkList, const Node* exampleNode) {
    for (auto it = linkList.rbegin(); it != linkList.rend(); ++it) {
        if (it->Link.lock().get() == exampleNode) return &*it;
    }
    return nullptr;
}

NodeArray ReadNodeFile(std::string_view text) {
    using GlobalComponent::Boxed;
    const auto& arrayType = GlobalComponent::Serialization::TypeRegistry::Register<NodeArray>();
    const Boxed root = GlobalComponent::VelsaSerializier::JSONDeserialize(text);
    if (root.Type() != &arrayType) {
        throw std::runtime_error(engine::Format("the node file holds {}, not {}",
                                                root.IsNull() ? std::string("nothing") : root.TypeName(),
                                                arrayType.name));
    }
    NodeArray nodes = *root.Get<NodeArray>();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i]) throw std::runtime_error(engine::Format("the node file's element {} is not a node", i));
    }
    return nodes;
}

std::string WriteNodeFile(const NodeArray& nodes) { return GlobalComponent::VelsaSerializier::JSONSerialize(nodes); }

}  // namespace Game::Traffic
