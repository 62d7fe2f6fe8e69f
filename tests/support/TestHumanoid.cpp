/*
 * Builds a skeleton of named GameObjects, with no mesh, under a top object placed at the feet.
 * MakeTestHumanoid goes through the bone roles in order, hangs each bone under the one made for
 * its parent role and gives it the local offset from BoneOffset. Names and parents come from the
 * engine's tables, while the pose is written here.
 */
#include "tests/support/TestHumanoid.h"

#include <array>

#include "engine/core/HumanoidBones.h"
#include "engine/physics/Collider.h"

namespace test {

using namespace engine;

namespace {

// Each role's offset from its parent bone (the hips from the rig's root).
Vec3 BoneOffset(HumanBone role) {
    // The offsets add up along the chain: hips at 1.0 to head at 1.59 m, and 1.0 - 0.05 - 0.45 -
    // 0.45 leaves the feet 0.05 m above the root. The arms run straight out along x.
    switch (role) {
        case HumanBone::Hips: return {0, 1.0f, 0};
        case HumanBone::Spine: return {0, 0.1f, 0};
        case HumanBone::Chest: return {0, 0.12f, 0};
        case HumanBone::UpperChest: return {0, 0.12f, 0};
        case HumanBone::Neck: return {0, 0.15f, 0};
        case HumanBone::Head: return {0, 0.1f, 0};
        case HumanBone::LeftShoulder: return {-0.08f, 0.1f, 0};
        case HumanBone::LeftUpperArm: return {-0.12f, 0, 0};
        case HumanBone::LeftLowerArm: return {-0.27f, 0, 0};
        case HumanBone::LeftHand: return {-0.25f, 0, 0};
        case HumanBone::RightShoulder: return {0.08f, 0.1f, 0};
        case HumanBone::RightUpperArm: return {0.12f, 0, 0};
        case HumanBone::RightLowerArm: return {0.27f, 0, 0};
        case HumanBone::RightHand: return {0.25f, 0, 0};
        case HumanBone::LeftUpperLeg: return {-0.1f, -0.05f, 0};
        case HumanBone::LeftLowerLeg: return {0, -0.45f, 0};
        case HumanBone::LeftFoot: return {0, -0.45f, 0};
        case HumanBone::RightUpperLeg: return {0.1f, -0.05f, 0};
        case HumanBone::RightLowerLeg: return {0, -0.45f, 0};
        case HumanBone::RightFoot: return {0, -0.45f, 0};
        case HumanBone::Count: break;
    }
    return {};
}

}  // namespace

GameObject* MakeTestHumanoid(const std::string& name, Vec3 feet, bool capsule) {
    GameObject* top = GameObject::Create(name);
    top->transform().SetPosition(feet);
    if (capsule) {
        auto* c = top->AddComponent<CapsuleCollider>();
        c->SetRadius(0.3f);
        c->SetHeight(1.8f);
        // Half the height, so the capsule stands on the feet position instead of being centred on
        // it.
        c->SetCenter({0, 0.9f, 0});
    }
    GameObject* rig = GameObject::Create(std::string(kRigRootName), &top->transform());
    std::array<GameObject*, kHumanBoneCount> bones{};
    // Roles are listed parents first.
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        auto role = static_cast<HumanBone>(i);
        auto parent = kHumanBoneParent[i];
        // A role without a parent hangs from the rig root. The parent's entry must already be
        // filled, which the order of the roles ensures.
        Transform* under = parent ? &bones[static_cast<std::size_t>(*parent)]->transform() : &rig->transform();
        bones[i] = GameObject::Create(std::string(HumanBoneName(role)), under);
        bones[i]->transform().SetLocalPosition(BoneOffset(role));
    }
    return top;
}

}  // namespace test
