/*
 * Builds four ambient walkers that differ only in name, shirt colour and customer kind, all read
 * from one table. A single builder adds the physics body, the skinned skeleton with its ragdoll
 * parts, the animator, the navigation agent, and then the mover and the brain. The order matters:
 * the ragdoll needs the bones, and the brain is given parts that must already exist. The last step
 * has the brain switch the ragdoll off, so a new walker starts out animated.
 */
#include "content/templates/npcs/AmbientWalkers.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/anim/AnimationContent.h"
#include "content/templates/heroes/BoneShapes.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "game/vehicles/ambient/AICharacterControl.h"
#include "game/vehicles/ambient/DestroySceneObject.h"
#include "game/vehicles/ambient/RagdollScript.h"
#include "game/vehicles/ambient/ThirdPersonCharacter.h"

namespace content {

namespace {

using namespace engine;

constexpr float kMass = 70.f;  // kg
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.8f;
constexpr float kStoppingDistance = 1.f;  // m

struct Look {
    const char* name;
    Color shirt;
    RagdollScript::CustomerType kind;
};
// The names repeat kAmbientWalkerTemplates in the header, so the two lists have to be changed
// together. The first row also serves as the "already registered" check.
constexpr Look kLooks[] = {{"AmbientWalkerA", {0.85f, 0.55f, 0.15f, 1}, RagdollScript::CustomerType::male},
                           {"AmbientWalkerB", {0.6f, 0.2f, 0.6f, 1}, RagdollScript::CustomerType::female},
                           {"AmbientWalkerC", {0.2f, 0.6f, 0.7f, 1}, RagdollScript::CustomerType::male},
                           {"AmbientWalkerD", {0.9f, 0.85f, 0.3f, 1}, RagdollScript::CustomerType::female}};

std::shared_ptr<Material> Paint(const std::string& name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    return m;
}

// A child object with its own 3D source, so several sounds of one walker can play without sharing
// a source. A null clip leaves the source empty, to be given one later.
Ref<AudioSource> Sound(GameObject& root, const char* name, const char* clip) {
    GameObject* g = GameObject::Create(name, &root.transform());
    auto* s = g->AddComponent<AudioSource>();
    if (clip) s->SetClip(AudioClips::Load(clip));
    s->playOnAwake = false;
    s->spatialBlend = 1.f;
    s->maxDistance = 40.f;
    return Ref<AudioSource>(s);
}

void BuildAmbientWalker(GameObject& root, const Look& look) {
    RegisterAnimationContent();
    root.layer = Layer::kCharacter;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(kMass);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(kCapsuleRadius);
    capsule->SetHeight(kCapsuleHeight);
    capsule->SetCenter({0.f, kCapsuleHeight * 0.5f, 0.f});

    Skeleton& rig = Skeleton::BuildHumanoid(root.transform());
    const auto shirt = Paint(std::string(look.name) + "Shirt", look.shirt);
    AddBoneShapes(rig, BodyLook{shirt, Paint("AmbientWalkerTrousers", {0.2f, 0.22f, 0.3f, 1}),
                                Paint("AmbientWalkerSkin", {0.85f, 0.65f, 0.5f, 1}),
                                Paint("AmbientWalkerShoes", {0.12f, 0.12f, 0.12f, 1})});
    // Needs the bones built above, and has to come before the brain's forcePoint is looked up,
    // because that lookup fetches a Rigidbody from a bone.
    Ragdoll::Build(root, kMass, Layer::kSmallDynamic);
    Transform* metarig = root.transform().Find("metarig");

    auto* anim = root.AddComponent<Animator>();
    anim->SetController(AnimatorController::Load(kAmbientWalkerAnimator));

    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = 1.f;
    // Radius and height are the capsule's own, so the paths it plans suit the space the body
    // really takes up.
    agent->radius = kCapsuleRadius;
    agent->height = kCapsuleHeight;
    agent->stoppingDistance = kStoppingDistance;
    agent->areaMask = AICharacterControl::kWalkableArea;
    agent->updatePosition = false;  // the body's root motion moves the walker
    agent->updateRotation = false;

    auto* mover = root.AddComponent<ThirdPersonCharacter>();
    // Narrower than the humanoid body's GroundLayerMask(): kBigDynamic is missing, so large moving
    // objects are not ground to a walker.
    mover->groundMask = LayerBit(Layer::kDefault) | LayerBit(Layer::kTerrain) | LayerBit(Layer::kSimpleStaticObject) |
                        LayerBit(Layer::kComplexStaticObject);
    auto* brain = root.AddComponent<AICharacterControl>();
    brain->charaterAction = AICharacterControl::CharacterAction::Other;
    brain->findHeroRadius = kAmbientFindHeroRadius;
    // The kCharacter bit is also the walkers' own layer, so a search with this mask can meet other
    // walkers as well as the player.
    brain->heroMask = LayerBit(Layer::kCharacter) | LayerBit(Layer::kPlayer);
    brain->playerRoot = Ref<Transform>(metarig);
    // Despite the variable's name this is the spine bone. If the rig has no such bone, forcePoint
    // simply stays unset.
    if (Transform* hips = rig.Bone(HumanBone::Spine))
        brain->forcePoint = Ref<Rigidbody>(hips->gameObject().GetComponent<Rigidbody>());
    brain->audioSource = Sound(root, "HandsUp", "Audio/ambient_walker_handsup");
    // No fixed clip here: the death sounds are kept as a list in deathSoundClips, which can grow
    // without touching this source.
    brain->deathSource = Sound(root, "DeathVoice", nullptr);
    brain->deathSoundClips = {AudioClips::Load("Audio/ambient_walker_death")};
    root.AddComponent<RagdollScript>()->_customerType = look.kind;
    root.AddComponent<DestroySceneObject>()->human = true;
    // The parts follow the animated bones until the walker dies.
    brain->DisableRagdoll(false);
}

}  // namespace

void RegisterAmbientWalkerTemplates() {
    // The four are registered together, so finding the first means all are there.
    if (Templates::Exists(kLooks[0].name)) return;
    // The row is captured by value, so each template keeps its own look; the name inside it points
    // to a string literal, which outlives everything.
    for (const Look& look : kLooks) Templates::Register(look.name, [look](GameObject& root) { BuildAmbientWalker(root, look); });
}

}  // namespace content
