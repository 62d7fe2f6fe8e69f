/*
 * Makes a walking figure out of boxes to show the humanoid animation. The builder creates a
 * skeleton, hangs a box on each listed bone, then adds the animator and the walker component. From
 * then on the animator poses the bones and the boxes follow as their children, while the
 * component's update passes on the walking speed and turns the whole figure.
 */
#include "content/scenes/DemoWalker.h"

#include <memory>

#include "content/anim/AnimationContent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace content {

using namespace engine;

namespace {

// The part drawn on each bone: toward which child, and how thick.
struct Piece {
    HumanBone bone;
    HumanBone toward;  // the bone itself: a block of `size` at the joint
    // Metres. For a piece that spans two joints y is not read, since the length comes from the
    // skeleton, which is why those rows hold 0 there.
    Vec3 size;
};

// Each `toward` that differs from its bone has to be the next joint down the chain, because its
// rest offset is used as a position in the bone's own space.
constexpr Piece kPieces[] = {
    {HumanBone::Hips, HumanBone::Hips, {0.32f, 0.16f, 0.18f}},
    {HumanBone::Spine, HumanBone::Chest, {0.28f, 0.f, 0.16f}},
    {HumanBone::Chest, HumanBone::UpperChest, {0.32f, 0.f, 0.18f}},
    {HumanBone::UpperChest, HumanBone::Neck, {0.38f, 0.f, 0.2f}},
    {HumanBone::Neck, HumanBone::Head, {0.08f, 0.f, 0.08f}},
    {HumanBone::Head, HumanBone::Head, {0.2f, 0.24f, 0.22f}},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, {0.09f, 0.f, 0.09f}},
    {HumanBone::LeftLowerArm, HumanBone::LeftHand, {0.08f, 0.f, 0.08f}},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, {0.09f, 0.f, 0.09f}},
    {HumanBone::RightLowerArm, HumanBone::RightHand, {0.08f, 0.f, 0.08f}},
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, {0.13f, 0.f, 0.13f}},
    {HumanBone::LeftLowerLeg, HumanBone::LeftFoot, {0.1f, 0.f, 0.1f}},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, {0.13f, 0.f, 0.13f}},
    {HumanBone::RightLowerLeg, HumanBone::RightFoot, {0.1f, 0.f, 0.1f}},
    {HumanBone::LeftFoot, HumanBone::LeftFoot, {0.1f, 0.06f, 0.24f}},
    {HumanBone::RightFoot, HumanBone::RightFoot, {0.1f, 0.06f, 0.24f}},
};

void AddPiece(Skeleton& s, const Piece& p, const std::shared_ptr<Material>& look) {
    Transform* bone = s.Bone(p.bone);
    // A skeleton without this bone just goes without the piece.
    if (!bone) return;
    GameObject* box = CreatePrimitive(PrimitiveType::Cube, bone);
    box->name = "Piece";
    if (p.toward == p.bone) {
        // The head's block is raised to sit above its joint, and a foot's is moved forward and
        // slightly down so that the joint is near the heel. The hips ignore this and stay centred.
        Vec3 lift = p.bone == HumanBone::Head ? Vec3(0.f, 0.1f, 0.f) : Vec3(0.f, -0.02f, 0.05f);
        box->transform().SetLocalPosition(p.bone == HumanBone::Hips ? Vec3::zero() : lift);
        box->transform().SetLocalScale(p.size);
    } else {
        Vec3 span = Skeleton::RestOffset(p.toward);
        // The box is centred halfway to the next joint, its y axis turned along the span and
        // stretched to the span's length, so it reaches from joint to joint.
        box->transform().SetLocalPosition(span * 0.5f);
        box->transform().SetLocalRotation(Quat::FromToRotation(Vec3::up(), span));
        box->transform().SetLocalScale(Vec3(p.size.x, span.magnitude(), p.size.z));
    }
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(look);
}

}  // namespace

void DemoWalker::Update() {
    // The 0.2 s damping eases the parameter toward `forward`, so a sudden change of speed blends
    // instead of snapping.
    if (Animator* a = GetComponent<Animator>()) a->SetFloat("Forward", forward, 0.2f, Time::deltaTime());
    // Scaled by frame time, so a turnRate of 90 over a 0.02 s frame turns by 1.8. World space
    // keeps the turn about the vertical.
    transform().Rotate(Vec3(0.f, turnRate * Time::deltaTime(), 0.f), Space::World);
}

GameObject* AddDemoWalker(Vec3 position, float yaw) {
    // Comes first because the controller is loaded by name further down.
    RegisterAnimationContent();
    GameObject* walker = GameObject::Create(kDemoWalkerObject);
    walker->transform().SetPosition(position);
    walker->transform().SetRotation(Quat::Euler(0.f, yaw, 0.f));
    Skeleton& skeleton = Skeleton::BuildHumanoid(walker->transform());
    auto look = std::make_shared<Material>("WalkerSuit");
    look->SetColor(Color(0.8f, 0.15f, 0.15f));
    for (const Piece& p : kPieces) AddPiece(skeleton, p, look);
    Animator* animator = walker->AddComponent<Animator>();
    animator->SetController(AnimatorController::Load("anim/Humanoid"));
    walker->AddComponent<DemoWalker>();
    return walker;
}

}  // namespace content
