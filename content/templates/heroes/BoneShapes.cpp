/*
 * Draws a body as one cube per entry of a fixed table, each parented to its bone so that it
 * follows the animation with no further code. AddBoneShapes walks the table, AddPiece places and
 * sizes the cube from the skeleton's rest offsets, and LookOf picks the material by body part.
 */
#include "content/templates/heroes/BoneShapes.h"

#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"

namespace content {

using namespace engine;

namespace {

enum class Part { Torso, Limb, Head, Foot };

// The piece drawn on each bone: toward which child, and how thick.
struct Piece {
    HumanBone bone;
    HumanBone toward;  // the bone itself: a block of `size` at the joint
    // For a piece that reaches toward another bone, y is not read and stands at 0 in the table:
    // the length comes from the skeleton.
    Vec3 size;
    Part part;
};

// `toward` must be the direct child of `bone`, as the length is taken from that child's rest
// offset alone.
constexpr Piece kPieces[] = {
    {HumanBone::Hips, HumanBone::Hips, {0.32f, 0.16f, 0.18f}, Part::Torso},
    {HumanBone::Spine, HumanBone::Chest, {0.28f, 0.f, 0.16f}, Part::Torso},
    {HumanBone::Chest, HumanBone::UpperChest, {0.32f, 0.f, 0.18f}, Part::Torso},
    {HumanBone::UpperChest, HumanBone::Neck, {0.38f, 0.f, 0.2f}, Part::Torso},
    {HumanBone::Neck, HumanBone::Head, {0.08f, 0.f, 0.08f}, Part::Torso},
    {HumanBone::Head, HumanBone::Head, {0.2f, 0.24f, 0.22f}, Part::Head},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, {0.09f, 0.f, 0.09f}, Part::Limb},
    {HumanBone::LeftLowerArm, HumanBone::LeftHand, {0.08f, 0.f, 0.08f}, Part::Limb},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, {0.09f, 0.f, 0.09f}, Part::Limb},
    {HumanBone::RightLowerArm, HumanBone::RightHand, {0.08f, 0.f, 0.08f}, Part::Limb},
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, {0.13f, 0.f, 0.13f}, Part::Limb},
    {HumanBone::LeftLowerLeg, HumanBone::LeftFoot, {0.1f, 0.f, 0.1f}, Part::Limb},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, {0.13f, 0.f, 0.13f}, Part::Limb},
    {HumanBone::RightLowerLeg, HumanBone::RightFoot, {0.1f, 0.f, 0.1f}, Part::Limb},
    {HumanBone::LeftFoot, HumanBone::LeftFoot, {0.1f, 0.06f, 0.24f}, Part::Foot},
    {HumanBone::RightFoot, HumanBone::RightFoot, {0.1f, 0.06f, 0.24f}, Part::Foot},
};

const std::shared_ptr<Material>& LookOf(const BodyLook& look, Part part) {
    switch (part) {
        case Part::Torso: return look.torso;
        case Part::Limb: return look.limbs;
        case Part::Head: return look.head;
        case Part::Foot: return look.feet;
    }
    // Reached only by a value outside the enum; it gives every path a return.
    return look.torso;
}

void AddPiece(Skeleton& s, const Piece& p, const BodyLook& look) {
    Transform* bone = s.Bone(p.bone);
    // A skeleton that lacks this bone just goes without the piece.
    if (!bone) return;
    GameObject* box = CreatePrimitive(PrimitiveType::Cube, bone);
    box->name = "Piece";
    if (p.toward == p.bone) {
        // The head's block is 0.24 high and raised by 0.1, so it runs from 0.02 below the joint to
        // 0.22 above it. A foot's is 0.24 long and moved 0.05 forward: 0.17 ahead of the ankle,
        // 0.07 behind. The hips ignore this value and stay centred.
        Vec3 lift = p.bone == HumanBone::Head ? Vec3(0.f, 0.1f, 0.f) : Vec3(0.f, -0.02f, 0.05f);
        box->transform().SetLocalPosition(p.bone == HumanBone::Hips ? Vec3::zero() : lift);
        box->transform().SetLocalScale(p.size);
    } else {
        // The box is centred halfway along the offset, its y axis turned to point along it and
        // stretched to its length. For an offset of (0, -0.4, 0) the centre is at (0, -0.2, 0) and
        // the y scale is 0.4. The scale is set on the box and not on the bone, so child bones keep
        // their size.
        Vec3 span = Skeleton::RestOffset(p.toward);
        box->transform().SetLocalPosition(span * 0.5f);
        box->transform().SetLocalRotation(Quat::FromToRotation(Vec3::up(), span));
        box->transform().SetLocalScale(Vec3(p.size.x, span.magnitude(), p.size.z));
    }
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(LookOf(look, p.part));
}

}  // namespace

// All four parts point to the same material, so a later change to it shows on the whole body.
BodyLook UniformLook(const std::shared_ptr<Material>& look) { return {look, look, look, look}; }

void AddBoneShapes(Skeleton& skeleton, const BodyLook& look) {
    for (const Piece& p : kPieces) AddPiece(skeleton, p, look);
}

}  // namespace content
