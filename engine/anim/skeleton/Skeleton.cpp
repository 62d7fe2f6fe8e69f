/*
 * Builds a humanoid bone hierarchy and finds its bones again by path. NameOf supplies both the
 * object names and, through PathFor, the stored paths that Bone searches, so building and Init
 * must use the same naming. The rest, name and parent tables are indexed by HumanBone value, so
 * their order has to match the enum.
 */
#include "engine/anim/skeleton/Skeleton.h"

#include "engine/core/objects/GameObject.h"

namespace engine {

namespace {

// Rest offsets from the parent bone; the hips from the rig root.
constexpr std::array<Vec3, kHumanBoneCount> kRest = {
    Vec3{0.f, 1.f, 0.f},       // Hips
    Vec3{0.f, 0.1f, 0.f},      // Spine
    Vec3{0.f, 0.15f, 0.f},     // Chest
    Vec3{0.f, 0.15f, 0.f},     // UpperChest
    Vec3{0.f, 0.12f, 0.f},     // Neck
    Vec3{0.f, 0.1f, 0.f},      // Head
    Vec3{-0.06f, 0.08f, 0.f},  // LeftShoulder
    Vec3{-0.12f, 0.f, 0.f},    // LeftUpperArm
    Vec3{0.f, -0.28f, 0.f},    // LeftLowerArm
    Vec3{0.f, -0.26f, 0.f},    // LeftHand
    Vec3{0.06f, 0.08f, 0.f},   // RightShoulder
    Vec3{0.12f, 0.f, 0.f},     // RightUpperArm
    Vec3{0.f, -0.28f, 0.f},    // RightLowerArm
    Vec3{0.f, -0.26f, 0.f},    // RightHand
    Vec3{-0.1f, -0.05f, 0.f},  // LeftUpperLeg
    Vec3{0.f, -0.45f, 0.f},    // LeftLowerLeg
    Vec3{0.f, -0.42f, 0.f},    // LeftFoot
    Vec3{0.1f, -0.05f, 0.f},   // RightUpperLeg
    Vec3{0.f, -0.45f, 0.f},    // RightLowerLeg
    Vec3{0.f, -0.42f, 0.f},    // RightFoot
};

}  // namespace

std::string SkeletonNaming::NameOf(HumanBone role) const {
    size_t i = static_cast<size_t>(role);
    if (plain) return std::string(kPlainBoneNames[i]);
    // Keeps the part from the colon on, so "mixamorig:Hips" with prefix "npc" becomes "npc:Hips".
    // An entry without a colon would make substr throw.
    std::string_view rig = kMixamoBoneNames[i];
    return prefix + std::string(rig.substr(rig.find(':')));
}

Vec3 Skeleton::RestOffset(HumanBone role) { return kRest[static_cast<size_t>(role)]; }

std::string Skeleton::PathFor(HumanBone role, const SkeletonNaming& naming) {
    std::string path = naming.NameOf(role);
    // Climbs to the topmost bone, putting each parent in front: "spine" becomes "hips/spine" when
    // the hips are its parent. The rig root is added last.
    for (auto p = kHumanBoneParent[static_cast<size_t>(role)]; p; p = kHumanBoneParent[static_cast<size_t>(*p)])
        path = naming.NameOf(*p) + "/" + path;
    return std::string(kRigRootName) + "/" + path;
}

void Skeleton::Init(const SkeletonNaming& naming) {
    naming_ = naming;
    for (size_t i = 0; i < kHumanBoneCount; ++i) paths_[i] = PathFor(static_cast<HumanBone>(i), naming);
}

Skeleton& Skeleton::BuildHumanoid(Transform& parent, const SkeletonNaming& naming) {
    GameObject& owner = parent.gameObject();
    // The existing skeleton keeps its own naming, and the one passed in is ignored.
    if (Skeleton* existing = owner.GetComponent<Skeleton>()) return *existing;
    Transform* root = parent.Find(kRigRootName);
    if (!root) root = &GameObject::Create(std::string(kRigRootName), &parent)->transform();
    std::array<Transform*, kHumanBoneCount> made{};
    for (size_t i = 0; i < kHumanBoneCount; ++i) {  // parents come before children in role order
        auto role = static_cast<HumanBone>(i);
        // A parent with a higher role index than its child would still be null in `made` at this
        // point.
        Transform* up = kHumanBoneParent[i] ? made[static_cast<size_t>(*kHumanBoneParent[i])] : root;
        GameObject* bone = GameObject::Create(naming.NameOf(role), up);
        bone->transform().SetLocalPosition(kRest[i]);
        made[i] = &bone->transform();
    }
    Skeleton* s = owner.AddComponent<Skeleton>();
    s->Init(naming);
    return *s;
}

// Searches on each call and keeps no pointer, so a bone that is renamed or moved elsewhere stops
// resolving.
Transform* Skeleton::Bone(HumanBone role) const { return transform().Find(PathOf(role)); }

}  // namespace engine
