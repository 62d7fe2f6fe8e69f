/*
 * Answers questions about a node's links and moves node graphs between memory and text. Links are
 * weak pointers that the queries lock and compare by address, so two nodes with equal contents
 * stay distinct. Reading checks the root type first, then that every link lands on an element of
 * the array, since the array is what owns the nodes.
 */
#include "tools/roadbake/Node.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/Format.h"
#include "game/foundation/serialization/VelsaSerializier.h"

namespace Game::Traffic {

std::vector<std::shared_ptr<Node>> Node::GetLinkedNodesList() const {
    std::vector<std::shared_ptr<Node>> linked;
    linked.reserve(NodeLinks.size());
    for (const NodeLink& link : NodeLinks) linked.push_back(link.Link.lock());
    return linked;
}

float Node::GetSpaceLineWidthToNode(const Node* toNode) const {
    for (const NodeLink& link : NodeLinks) {
        // An expired link locks to null, so a null toNode matches it. A result of 0 can mean a
        // link of zero width as well as no link; LinksTo tells the two apart.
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
        // The pointer refers into linkList and dangles once the vector reallocates or the link is
        // erased.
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
    std::unordered_set<const Node*> members;
    // Membership is collected before any link is tested, so a link may point forward to a later
    // element.
    for (const auto& n : nodes) members.insert(n.get());
    // A missing target locks to null. Null is a member only if the array has a null element, and
    // the loop rejects that element itself.
    auto member = [&](const std::weak_ptr<Node>& link) { return members.contains(link.lock().get()); };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i]) throw std::runtime_error(engine::Format("the node file's element {} is not a node", i));
        const bool linksOutside = !std::all_of(nodes[i]->Links.begin(), nodes[i]->Links.end(), member) ||
                                  !std::all_of(nodes[i]->NodeLinks.begin(), nodes[i]->NodeLinks.end(),
                                               [&](const NodeLink& l) { return member(l.Link); });
        if (linksOutside) {
            throw std::runtime_error(
                engine::Format("the node file's element {} links a node that is not an element of the file", i));
        }
    }
    return nodes;
}

std::string WriteNodeFile(const NodeArray& nodes) { return GlobalComponent::VelsaSerializier::JSONSerialize(nodes); }

}  // namespace Game::Traffic
