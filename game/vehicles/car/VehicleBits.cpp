/*
 * Implements the helpers around a drivable vehicle: model names as text, fallback poses for the
 * player, cached lookups, a collision relay and the pose reset of a pooled car part. The reset is
 * the involved one: DeInit turns the animator's place in the copy into child indices, follows them
 * through the template and copies the pose found there. It therefore needs the pool manager to
 * know which template the copy came from.
 */
#include "game/vehicles/car/VehicleBits.h"

#include <functional>

#include "engine/core/objects/Instance.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DrivableVehicle.h"

namespace Game::Vehicle {

std::string ToString(VehicleList name) {
    const int32_t n = static_cast<int32_t>(name);
    if (name == VehicleList::None) return "None";
    // Tested before the range check, which would otherwise turn 29 into "Model29". For the rest, 7
    // gives "Model7", while values outside the range, such as 40 or -1, give the bare number.
    if (name == VehicleList::HoneyBadger) return "HoneyBadger";
    if (n > 0 && n < kVehicleListCount) return "Model" + std::to_string(n);
    return std::to_string(n);
}

engine::Transform* VehicleSpecific::PlayerSkeleton() const {
    if (engine::Transform* t = PlayerOnlySkeleton.get()) return t;
    return Skeleton.get();
}

engine::Transform* VehicleSpecific::PlayerDeadSkeleton() const {
    if (engine::Transform* t = PlayerOnlyDeadSkeleton.get()) return t;
    return SkeletonDead.get();
}

namespace {

// Each node of `to` takes the local pose of its match under `from`: the
// child at the same index when it has the same name, else the first child
// of that name.
void CopyPose(const engine::Transform& from, engine::Transform& to) {
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    for (int i = 0; i < to.childCount(); ++i) {
        engine::Transform* child = to.GetChild(i);
        const engine::Transform* match = nullptr;
        if (i < from.childCount() && from.GetChild(i)->gameObject().name == child->gameObject().name) {
            match = from.GetChild(i);
        } else {
            for (int k = 0; k < from.childCount() && !match; ++k)
                if (from.GetChild(k)->gameObject().name == child->gameObject().name) match = from.GetChild(k);
        }
        // A child without a namesake in the template keeps its current pose, along with everything
        // below it.
        if (match) CopyPose(*match, *child);
    }
}

// The path of `node` below `root` as child indices.
bool PathTo(const engine::Transform& root, const engine::Transform& node, std::vector<int>& path) {
    // The root itself gives an empty path; a node that is child 0 of the root's child 2 gives {2,
    // 0}. For a node outside the root the result is false and the path must not be used.
    if (&root == &node) return true;
    for (const engine::Transform* t = &node; t && t != &root; t = t->parent()) path.insert(path.begin(), t->GetSiblingIndex());
    return node.IsChildOf(root);
}

}  // namespace

void CarSpecific::DeInit() {
    engine::Animator* animator = CarAnimator.get();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    engine::GameObject* prefab = pools ? pools->PrefabOf(&gameObject()) : nullptr;
    if (!animator || !prefab) return;
    // The template's animator sits at the same place in the template's tree.
    std::vector<int> path;
    if (!PathTo(transform(), animator->transform(), path)) return;
    engine::Transform* from = &prefab->transform();
    for (int index : path) {
        // A template with fewer children than the copy ends the reset, leaving the pose as it is.
        if (index >= from->childCount()) return;
        from = from->GetChild(index);
    }
    CopyPose(*from, animator->transform());
}

// Only a found box is remembered; while there is none, each call searches again and returns null.
engine::BoxCollider* VehicleSource::SourceCollider() {
    if (!sourceCollider.get())
        if (auto* box = GetComponent<engine::BoxCollider>()) sourceCollider = engine::Ref<engine::BoxCollider>(box);
    return sourceCollider.get();
}

DrivableVehicle* VehicleSource::RootVehicle() {
    if (!owner.get())
        if (auto* v = GetComponentInParent<DrivableVehicle>()) owner = engine::Ref<DrivableVehicle>(v);
    return owner.get();
}

void OnCollisionEnterRerouting::OnCollisionEnter(const engine::Collision& collision) {
    // Hits are dropped while no receiver is set.
    if (DrivableVehicle* v = Reciever.get()) v->OnCollisionEnter(collision);
}

}  // namespace Game::Vehicle
