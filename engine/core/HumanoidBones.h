// Humanoid bone roles and the content's bone names, shared by skeletons
// (animation) and ragdolls (physics) so both find the same bones.
//
// Two namings exist in the content: the animated rigs use the "mixamorig:"
// prefix under a "metarig" root ("metarig/mixamorig:Hips"), the knocked-down
// body's model keeps a plain lower-case hips under the same root
// ("metarig/hips"). Names are matched exactly; a role with no bone in a
// naming maps to an empty name.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

inline constexpr std::size_t kHumanBoneCount = static_cast<std::size_t>(HumanBone::Count);

// Parent role of each role in the humanoid hierarchy (Hips has none).
inline constexpr std::array<std::optional<HumanBone>, kHumanBoneCount> kHumanBoneParent = {
    std::nullopt,              // Hips
    HumanBone::Hips,           // Spine
    HumanBone::Spine,          // Chest
    HumanBone::Chest,          // UpperChest
    HumanBone::UpperChest,     // Neck
    HumanBone::Neck,           // Head
    HumanBone::UpperChest,     // LeftShoulder
    HumanBone::LeftShoulder,   // LeftUpperArm
    HumanBone::LeftUpperArm,   // LeftLowerArm
    HumanBone::LeftLowerArm,   // LeftHand
    HumanBone::UpperChest,     // RightShoulder
    HumanBone::RightShoulder,  // RightUpperArm
    HumanBone::RightUpperArm,  // RightLowerArm
    HumanBone::RightLowerArm,  // RightHand
    HumanBone::Hips,           // LeftUpperLeg
    HumanBone::LeftUpperLeg,   // LeftLowerLeg
    HumanBone::LeftLowerLeg,   // LeftFoot
    HumanBone::Hips,           // RightUpperLeg
    HumanBone::RightUpperLeg,  // RightLowerLeg
    HumanBone::RightLowerLeg,  // RightFoot
};

// The rigs' prefixed names, by role.
inline constexpr std::array<std::string_view, kHumanBoneCount> kMixamoBoneNames = {
    "mixamorig:Hips",         "mixamorig:Spine",        "mixamorig:Spine1",
    "mixamorig:Spine2",       "mixamorig:Neck",         "mixamorig:Head",
    "mixamorig:LeftShoulder", "mixamorig:LeftArm",      "mixamorig:LeftForeArm",
    "mixamorig:LeftHand",     "mixamorig:RightShoulder", "mixamorig:RightArm",
    "mixamorig:RightForeArm", "mixamorig:RightHand",    "mixamorig:LeftUpLeg",
    "mixamorig:LeftLeg",      "mixamorig:LeftFoot",     "mixamorig:RightUpLeg",
    "mixamorig:RightLeg",     "mixamorig:RightFoot",
};

// The plain lower-case names of the hero's model and the knocked-down body
// ("metarig/hips/spine/..."), by role.
inline constexpr std::array<std::string_view, kHumanBoneCount> kPlainBoneNames = {
    "hips",        "spine",       "chest",     "upper_chest", "neck",        "head",      "shoulder.L",
    "upper_arm.L", "forearm.L",   "hand.L",    "shoulder.R",  "upper_arm.R", "forearm.R", "hand.R",
    "thigh.L",     "shin.L",      "foot.L",    "thigh.R",     "shin.R",      "foot.R",
};

inline constexpr std::string_view kRigRootName = "metarig";
inline constexpr std::string_view kRigHipsPath = "metarig/mixamorig:Hips";  // under a model
inline constexpr std::string_view kRagdollHipsPath = "metarig/hips";       // plain naming

// The bones a knocked-down body takes hits on, in the content's order.
inline constexpr std::array<HumanBone, 7> kHitBones = {
    HumanBone::Hips,         HumanBone::Head,         HumanBone::Chest,
    HumanBone::LeftUpperArm, HumanBone::RightUpperArm, HumanBone::LeftLowerLeg,
    HumanBone::RightLowerLeg,
};

constexpr std::string_view HumanBoneName(HumanBone role) {
    return kMixamoBoneNames[static_cast<std::size_t>(role)];
}

// The role of a prefixed bone name, or none.
constexpr std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kHumanBoneCount; ++i)
        if (kMixamoBoneNames[i] == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

}  // namespace engine
