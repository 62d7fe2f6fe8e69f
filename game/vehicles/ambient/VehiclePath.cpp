/*
 * Turns the children of a path object into a linked chain of traffic nodes, with the child order
 * as the driving order. AuthorPath numbers the children and links neighbours by those numbers,
 * DrawPath follows the links, and Start gives the nodes the first one's mode. After children are
 * added or reordered, AuthorPath has to run again, since the links are stored. The sorters at the
 * end only rename children.
 */
#include "game/vehicles/ambient/VehiclePath.h"

#include <string>

#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/DebugDraw.h"
#include "game/vehicles/ambient/NodeTraffic.h"

namespace {

// Returns null below 1 or when no name matches, which leaves the chain's two ends without a
// neighbour.
engine::Transform* ChildNamed(const engine::Transform& parent, int k) {
    if (k < 1) return nullptr;
    const std::string want = std::to_string(k);
    for (int i = 0; i < parent.childCount(); ++i)
        if (parent.GetChild(i)->gameObject().name == want) return parent.GetChild(i);
    return nullptr;
}

}  // namespace

void VehiclePath::AuthorPath() {
    engine::Transform& path = transform();
    const int count = path.childCount();
    // Names first: the links look the neighbours up by name.
    for (int i = 0; i < count; ++i) path.GetChild(i)->gameObject().name = std::to_string(i + 1);
    firstNode = engine::Ref<engine::Transform>(count > 0 ? path.GetChild(0) : nullptr);
    for (int i = 0; i < count; ++i) {
        engine::GameObject& child = path.GetChild(i)->gameObject();
        auto* node = child.GetComponent<NodeTraffic>();
        // An existing node is reused, so settings not written below, such as its mode, survive
        // another run.
        if (!node) node = child.AddComponent<NodeTraffic>();
        const int k = i + 1;
        // A single child is both first and last.
        node->firistNode = k == 1;
        node->lastNode = k == count;
        node->parentPath = gameObject().name;
        node->nodeColor = pathColor;
        node->previousNode = engine::Ref<engine::Transform>(ChildNamed(path, k - 1));
        node->nextNode = engine::Ref<engine::Transform>(ChildNamed(path, k + 1));
    }
}

void VehiclePath::DrawPath() const {
    const engine::Transform& path = transform();
    for (int i = 0; i < path.childCount(); ++i) {
        const auto* node = path.GetChild(i)->gameObject().GetComponent<NodeTraffic>();
        if (!node) continue;
        // The last node has no next one, so the path is drawn open.
        if (engine::Transform* next = node->nextNode.get())
            engine::DebugDraw::Line(path.GetChild(i)->position(), next->position(), node->nodeColor);
    }
}

void VehiclePath::Start() {
    const engine::Transform& path = transform();
    if (path.childCount() == 0) return;
    const auto* first = path.GetChild(0)->gameObject().GetComponent<NodeTraffic>();
    if (!first) return;
    const std::string mode = first->mode;
    for (int i = 0; i < path.childCount(); ++i)
        if (auto* node = path.GetChild(i)->gameObject().GetComponent<NodeTraffic>()) node->mode = mode;
}

// Numbers start at 1 and follow the current child order, which itself is not changed.
void NameChildrenInOrder(engine::GameObject& parent, const char* prefix) {
    engine::Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().name = prefix + std::to_string(i + 1);
}

void SortPaths::Sort() { NameChildrenInOrder(gameObject(), "Path-"); }
void SortWays::Sort() { NameChildrenInOrder(gameObject(), "Way-"); }
