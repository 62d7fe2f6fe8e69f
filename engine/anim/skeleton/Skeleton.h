// A humanoid skeleton made of plain named bone objects (no skinning: the
// window draws rigid parts parented to the bones). Roles and parents come
// from engine/core/HumanoidBones.h, so ragdolls find the same bones.
//
// Skeleton::BuildHumanoid(parent, naming) makes "metarig" under `parent` and
// the bones under it, nested by role, in a rest pose with identity local
// rotations (arms hanging, the character facing +z, feet at the parent's
// origin). Namings:
//   - Rig(prefix): "<prefix>:Hips", "<prefix>:Spine1", "<prefix>:LeftArm", ...
//     (the animated rigs, prefix "mixamorig"; NPCs pass their own);
//   - Plain(): "hips", "spine", "chest", ..., "thigh.L", "shin.L", "foot.L"
//     (kPlainBoneNames; "metarig/hips", the hero's model).
// The Skeleton component sits on `parent` and finds its bones by path, so a
// copied object finds its own. Bones are ordinary transforms: anything may
// write them after the animator phase (a ragdoll blending back).
#pragma once

#include <array>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/HumanoidBones.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

struct SkeletonNaming {
    bool plain = false;
    std::string prefix = "mixamorig";

    static SkeletonNaming Rig(std::string prefix = "mixamorig") { return {false, std::move(prefix)}; }
    static SkeletonNaming Plain() { return {true, ""}; }
    std::string NameOf(HumanBone role) const;
};

class Skeleton : public Component {
public:
    // Builds the bones (and this component on `parent`); a second call on the
    // same parent returns the existing skeleton.
    static Skeleton& BuildHumanoid(Transform& parent, const SkeletonNaming& naming = SkeletonNaming::Rig());

    const SkeletonNaming& naming() const { return naming_; }
    // The bone of a role, or null when it is missing (a model without it).
    Transform* Bone(HumanBone role) const;
    // Path of a role's bone below this object: "metarig/mixamorig:Hips/...".
    const std::string& PathOf(HumanBone role) const { return paths_[static_cast<size_t>(role)]; }
    // The path of a role's bone below a built skeleton's owner, for clips.
    static std::string PathFor(HumanBone role, const SkeletonNaming& naming = SkeletonNaming::Rig());
    // Rest offsets from the parent bone (metres), as built.
    static Vec3 RestOffset(HumanBone role);

private:
    void Init(const SkeletonNaming& naming);
    SkeletonNaming naming_;
    std::array<std::string, kHumanBoneCount> paths_;
};

// Cloth on a model (a cape): no simulation runs; the game only switches it
// on and off through `enabled`.
class Cloth : public Behaviour {};

}  // namespace engine
