// The moved path of PhysicsWorld::Sync: only the trees under transforms that
// moved since the last sync are visited, and each of them once. A moved
// transform under another moved one is covered by that one's visit (an
// animated skeleton lists every bone). A tree's registered members are kept
// in a list while the object structure and the world's index stay as they
// were, so a query right after a character moved itself visits its few
// colliders and its body, not every object of its model.
#include "engine/physics/detail/PhysicsWorld.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace engine::detail {

namespace {
constexpr size_t kMaxKeptTrees = 4096;  // beyond this the kept lists start over
}  // namespace

void PhysicsWorld::SyncMoved() {
    movedSet_.clear();
    movedSet_.insert(moved_.begin(), moved_.end());
    for (Transform* t : moved_) {
        bool covered = false;
        for (const Transform* p = t->parent(); p && !covered; p = p->parent()) covered = movedSet_.count(p) != 0;
        if (!covered) SyncTree(t->gameObject());
    }
    movedSet_.clear();
}

void PhysicsWorld::SyncTree(GameObject& root) {
    const uint64_t structure = GameObject::structureStamp();
    auto found = trees_.find(&root);
    if (found == trees_.end() || found->second.structure != structure || found->second.members != membersStamp_) {
        if (found == trees_.end() && trees_.size() >= kMaxKeptTrees) trees_.clear();
        TreeMembers& kept = trees_[&root];
        kept.structure = structure;
        kept.members = membersStamp_;
        kept.list.clear();
        root.ForEachInTree([&](GameObject& g) {
            auto it = members_.find(&g);
            if (it == members_.end()) return;
            const ObjectMembers& members = it->second;
            for (const auto& comp : g.components()) {
                Component* c = comp.get();
                if (c == members.body) {
                    kept.list.push_back({c, members.bodySlot, true});
                    continue;
                }
                for (const auto& [member, slot] : members.colliders) {
                    if (member == c) kept.list.push_back({c, slot, false});
                }
            }
        });
        found = trees_.find(&root);
    }
    for (const TreeMember& m : found->second.list) {
        if (m.body) {
            SyncBodyPose(bodies_[m.slot], *static_cast<Rigidbody*>(m.component));
        } else {
            SyncCollider(m.slot, *static_cast<Collider*>(m.component));
        }
    }
}

}  // namespace engine::detail
