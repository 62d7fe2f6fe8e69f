/*
 * Assembles a humanoid from skeleton, bone shapes and animator, then adds the behaviour that keeps
 * it walking in a curve. Each frame that behaviour feeds the animator its pace and turns the whole
 * object a little.
 */
#include "content/scenes/demo/DemoWalker.h"

#include <memory>

#include "content/anim/AnimationContent.h"
#include "content/templates/heroes/BoneShapes.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace content {

using namespace engine;

void DemoWalker::Update() {
    // Eased in over about 0.2 s rather than set at once; without an animator the object still
    // turns.
    if (Animator* a = GetComponent<Animator>()) a->SetFloat("Forward", forward, 0.2f, Time::deltaTime());
    // At 9.5 degrees a second a turn takes about 38 s, so a 9 m circle needs a pace of about 1.5
    // m/s.
    transform().Rotate(Vec3(0.f, turnRate * Time::deltaTime(), 0.f), Space::World);
}

GameObject* AddDemoWalker(Vec3 position, float yaw) {
    RegisterAnimationContent();
    GameObject* walker = GameObject::Create(kDemoWalkerObject);
    walker->transform().SetPosition(position);
    walker->transform().SetRotation(Quat::Euler(0.f, yaw, 0.f));
    Skeleton& skeleton = Skeleton::BuildHumanoid(walker->transform());
    auto look = std::make_shared<Material>("WalkerSuit");
    look->SetColor(Color(0.8f, 0.15f, 0.15f));
    AddBoneShapes(skeleton, UniformLook(look));
    Animator* animator = walker->AddComponent<Animator>();
    animator->SetController(AnimatorController::Load("anim/Humanoid"));
    walker->AddComponent<DemoWalker>();
    return walker;
}

}  // namespace content
