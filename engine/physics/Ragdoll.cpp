/*
 * Turns a named bone tree into jointed rigid bodies, then switches, poses or moves those bodies as
 * a group. Build resolves the bones into an array indexed by human bone role, and the mass table,
 * parent table, shapes and joints all share that index. The component then collects the bodies in
 * its tree, and the later methods reach them through references that may have gone null. Copying a
 * pose also clears the velocities, so a ragdoll that should start moving needs its velocity set
 * after the pose.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/objects/GameObject.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Per role: share of the body's mass, and joint limits (twist, swing 1,
// swing 2, degrees).
struct RoleBuild {
    // A weight relative to the roles actually found, not a final fraction: Build divides it by the
    // sum of the shares present.
    float massShare;
    float twist, swing1, swing2;
};

// Entries are read by HumanBone index, so their order must match that enum. The shares add up to
// 1.0 for a complete skeleton.
constexpr std::array<RoleBuild, kHumanBoneCount> kRoles = {{
    {0.14f, 0, 0, 0},     // Hips (the root part: no joint)
    {0.08f, 15, 20, 20},  // Spine
    {0.10f, 15, 20, 20},  // Chest
    {0.10f, 15, 20, 20},  // UpperChest
    {0.02f, 30, 30, 30},  // Neck
    {0.07f, 30, 30, 30},  // Head
    {0.02f, 10, 20, 20},  // LeftShoulder
    {0.03f, 45, 70, 70},  // LeftUpperArm
    {0.02f, 10, 90, 10},  // LeftLowerArm
    {0.01f, 20, 40, 40},  // LeftHand
    {0.02f, 10, 20, 20},  // RightShoulder
    {0.03f, 45, 70, 70},  // RightUpperArm
    {0.02f, 10, 90, 10},  // RightLowerArm
    {0.01f, 20, 40, 40},  // RightHand
    {0.10f, 20, 60, 30},  // LeftUpperLeg
    {0.05f, 5, 80, 5},    // LeftLowerLeg
    {0.015f, 15, 30, 20}, // LeftFoot
    {0.10f, 20, 60, 30},  // RightUpperLeg
    {0.05f, 5, 80, 5},    // RightLowerLeg
    {0.015f, 15, 30, 20}, // RightFoot
}};

constexpr float kHeadRadius = 0.11f;  // m
constexpr float kEndRadius = 0.05f;   // m: hands and feet
constexpr Vec3 kHipsSize{0.3f, 0.2f, 0.2f};
// Limbs lose some speed to the body around them: a limp body comes to rest.
constexpr float kPartDrag = 0.2f;
constexpr float kPartAngularDrag = 3.f;

// Depth-first search that tests a node before its children, so among duplicate names the first one
// met in child order wins.
Transform* FindBone(Transform& under, std::string_view name) {
    if (under.gameObject().name == name) return &under;
    for (int i = 0; i < under.childCount(); ++i) {
        if (Transform* t = FindBone(*under.GetChild(i), name)) return t;
    }
    return nullptr;
}

// The paths are tried in order and the first hit wins. The root itself counts as the hips only if
// its own name matches, which lets Build run on a bare bone tree with no wrapping object.
Transform* FindHips(GameObject& root) {
    Transform& t = root.transform();
    if (Transform* h = t.Find(kRigHipsPath)) return h;
    if (Transform* h = t.Find(kRagdollHipsPath)) return h;
    if (Transform* h = t.Find(HumanBoneName(HumanBone::Hips))) return h;
    std::string_view name = root.name;
    if (name == HumanBoneName(HumanBone::Hips) || name == "hips") return &t;
    return nullptr;
}

// The first role whose parent is `role` and that has a bone: the bone its shape reaches toward.
std::optional<std::size_t> MainChild(std::size_t role, const std::array<Transform*, kHumanBoneCount>& bones) {
    // Only direct parents in the role table count. If the bone of the next role is missing, a bone
    // further down the limb is not used instead, and AddShape falls back to a sphere.
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        if (bones[i] && kHumanBoneParent[i] && static_cast<std::size_t>(*kHumanBoneParent[i]) == role) return i;
    }
    return std::nullopt;
}

// Needs the complete bones array, because a capsule's size depends on where the child bone sits.
// Build therefore finds every bone before it adds the first shape.
void AddShape(GameObject& bone, std::size_t role, const std::array<Transform*, kHumanBoneCount>& bones) {
    auto r = static_cast<HumanBone>(role);
    if (r == HumanBone::Hips) {
        auto* box = bone.AddComponent<BoxCollider>();
        box->SetSize(kHipsSize);
        box->SetCenter({0, 0.05f, 0});
        return;
    }
    std::optional<std::size_t> child = MainChild(role, bones);
    if (r == HumanBone::Head || !child) {
        auto* sphere = bone.AddComponent<SphereCollider>();
        sphere->SetRadius(r == HumanBone::Head ? kHeadRadius : kEndRadius);
        // Lifts the centre 0.077 m along the bone's Y axis, so most of the sphere lies above the
        // bone's origin.
        if (r == HumanBone::Head) sphere->SetCenter({0, kHeadRadius * 0.7f, 0});
        return;
    }
    // A capsule from the bone to its child, along the bone axis nearest that way.
    Vec3 to = bone.transform().InverseTransformPoint(bones[*child]->position());
    float length = to.magnitude();
    // Picks the component with the largest magnitude, ignoring sign: an offset of (0.02, -0.3,
    // 0.05) gives axis 1, Y. Ties keep the lower axis.
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(to[i]) > std::fabs(to[axis])) axis = i;
    }
    // A fifth of the length, within limits: 0.3 m gives 0.06, while 0.5 m would give 0.1 and is
    // held at 0.08. A 0.03 m bone gets 0.02, and the height below then rises to 0.04 so both end
    // caps fit.
    float radius = std::clamp(length * 0.2f, 0.02f, 0.08f);
    auto* capsule = bone.AddComponent<CapsuleCollider>();
    capsule->SetDirection(axis);
    capsule->SetRadius(radius);
    capsule->SetHeight(std::max(length, 2 * radius));
    capsule->SetCenter(to * 0.5f);
}

}  // namespace

Ragdoll* Ragdoll::Build(GameObject& root, float mass, int layer) {
    Transform* hips = FindHips(root);
    if (!hips) {
        Log::Warning("Ragdoll.Build: no hips under '{}'", root.name);
        return nullptr;
    }
    // Written as a negation so that NaN, which fails the comparison, also gets the default.
    if (!(mass > 0)) {
        Log::Warning("Ragdoll.Build: mass must be positive (got {}); using 70 kg", mass);
        mass = 70;
    }
    std::array<Transform*, kHumanBoneCount> bones{};
    bones[0] = hips;
    for (std::size_t i = 1; i < kHumanBoneCount; ++i) bones[i] = FindBone(*hips, HumanBoneName(static_cast<HumanBone>(i)));
    // Dividing by this sum makes the parts add up to the requested mass even when bones are
    // missing. Without UpperChest the sum is 0.9, so the hips of a 70 kg body weigh 70 * 0.14 /
    // 0.9, about 10.9 kg. The hips are always present, so the sum is never zero.
    float shares = 0;
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) shares += bones[i] ? kRoles[i].massShare : 0;
    std::array<Rigidbody*, kHumanBoneCount> parts{};
    // Roles are listed parents first, so a part's parent exists before it.
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        if (!bones[i]) continue;
        GameObject& bone = bones[i]->gameObject();
        AddShape(bone, i, bones);
        Rigidbody* rb = bone.GetComponent<Rigidbody>();
        // A body already on the bone is reused, and its mass and drag are overwritten.
        if (!rb) rb = bone.AddComponent<Rigidbody>();
        rb->SetMass(mass * kRoles[i].massShare / shares);
        rb->SetDrag(kPartDrag);
        rb->SetAngularDrag(kPartAngularDrag);
        parts[i] = rb;
        // Climbs past roles without a part to the nearest ancestor that has one. The hips have no
        // ancestor and leave the loop body before a joint is added.
        std::optional<HumanBone> up = kHumanBoneParent[i];
        while (up && !parts[static_cast<std::size_t>(*up)]) up = kHumanBoneParent[static_cast<std::size_t>(*up)];
        if (!up) continue;
        auto* joint = bone.AddComponent<CharacterJoint>();
        std::optional<std::size_t> child = MainChild(i, bones);
        // The twist axis runs along the limb, in the bone's own space. An offset shorter than
        // about 0.1 mm gives no usable direction, so the joint keeps its default axis.
        Vec3 twist = child ? bones[*child]->localPosition() : Vec3::up();
        if (twist.sqrMagnitude() > 1e-8f) joint->SetAxis(twist);
        joint->SetTwistLimit(kRoles[i].twist);
        joint->SetSwing1Limit(kRoles[i].swing1);
        joint->SetSwing2Limit(kRoles[i].swing2);
        joint->SetConnectedBody(parts[static_cast<std::size_t>(*up)]);
    }
    // The parts never collide with each other: a limp body folding into
    // itself would fight its own joints and never come to rest.
    std::vector<Collider*> shapes;
    for (Rigidbody* part : parts) {
        if (part) part->gameObject().GetComponents<Collider>(shapes);
    }
    for (std::size_t x = 0; x < shapes.size(); ++x) {
        // Starting y after x visits each pair once and never pairs a shape with itself.
        for (std::size_t y = x + 1; y < shapes.size(); ++y) Physics::IgnoreCollision(*shapes[x], *shapes[y]);
    }
    Ragdoll* ragdoll = root.GetComponent<Ragdoll>();
    if (!ragdoll) ragdoll = root.AddComponent<Ragdoll>();
    // A Ragdoll that was already on the root may hold an older list, so the parts are gathered
    // again after the bodies exist.
    ragdoll->Collect();
    ragdoll->SetLayerRecursively(layer);
    return ragdoll;
}

void Ragdoll::Awake() { Collect(); }

void Ragdoll::Collect() {
    // Starts from an empty list, so running from both Awake and Build leaves no duplicates.
    parts_.clear();
    for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) parts_.emplace_back(rb);
}

std::vector<Rigidbody*> Ragdoll::bones() const {
    std::vector<Rigidbody*> out;
    for (const auto& ref : parts_) {
        // Skips parts whose body no longer exists, so callers can use the returned pointers
        // without null checks.
        if (Rigidbody* rb = ref.get()) out.push_back(rb);
    }
    return out;
}

Rigidbody* Ragdoll::bone(std::string_view name) const {
    for (const auto& ref : parts_) {
        if (Rigidbody* rb = ref.get(); rb && rb->gameObject().name == name) return rb;
    }
    return nullptr;
}

void Ragdoll::SetPhysical(bool physical) {
    physical_ = physical;
    // Both switches go together: a part that stops being dynamic also stops colliding.
    for (Rigidbody* rb : bones()) {
        rb->SetIsKinematic(!physical);
        for (Collider* c : rb->gameObject().GetComponents<Collider>()) c->SetEnabled(physical);
    }
}

namespace {

void CopyLocalPoses(Transform& to, const Transform& from) {
    // Walks the target's children and looks each up by name among the source's children at the
    // same level. An unmatched child keeps its pose along with its whole subtree, and the two top
    // transforms are not changed. With duplicate names the first source child is used.
    for (int i = 0; i < to.childCount(); ++i) {
        Transform* child = to.GetChild(i);
        Transform* match = nullptr;
        for (int j = 0; j < from.childCount() && !match; ++j) {
            if (from.GetChild(j)->gameObject().name == child->gameObject().name) match = from.GetChild(j);
        }
        if (!match) continue;
        child->SetLocalPosition(match->localPosition());
        child->SetLocalRotation(match->localRotation());
        CopyLocalPoses(*child, *match);
    }
}

}  // namespace

void Ragdoll::CopyPoseFrom(const GameObject& source) {
    CopyLocalPoses(transform(), source.transform());
    // Speeds left from before the copy would otherwise carry the parts out of the new pose.
    StopAll();
}

void Ragdoll::SetVelocity(Vec3 velocity) {
    // Gives every part the same linear velocity, so the body sets off as one piece. Spin is left
    // alone, and parts that are kinematic in the world ignore the call.
    for (Rigidbody* rb : bones()) rb->SetVelocity(velocity);
}

void Ragdoll::StopAll() {
    for (Rigidbody* rb : bones()) {
        rb->SetVelocity(Vec3::zero());
        rb->SetAngularVelocity(Vec3::zero());
    }
}

void Ragdoll::SetLayerRecursively(int layer) {
    gameObject().ForEachInTree([layer](GameObject& g) { g.layer = layer; });
}

}  // namespace engine
