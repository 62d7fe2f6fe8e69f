/*
 * Builds everyday pedestrians and the separate objects they rely on: a ragdoll, a wake-up helper,
 * a walking controller and a chest sensor. The living NPC holds none of these as children; it
 * refers to their template prototypes. Those names therefore have to be registered before a
 * pedestrian is built, and RegisterPedestrian does this in order: shared templates, the ragdoll,
 * then the pedestrian itself. The same look function paints the living body and its ragdoll, so
 * one can take the other's place without a change of colour.
 */
#include "content/templates/npcs/Pedestrians.h"

#include <memory>
#include <string>

#include "content/anim/AnimationContent.h"
#include "content/Layers.h"
#include "content/templates/npcs/NpcKits.h"
#include "content/templates/heroes/BoneShapes.h"
#include "content/templates/npcs/NpcVoice.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/enemy/DummyNPCSensor.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/enemy/TalkingObject.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Templates;

constexpr float kCapsuleHeight = 1.8f;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kRagdollMass = 70.f;  // kg
// Has to match the pace of the clip, or the feet would slide over the ground.
constexpr float kWalkSpeed = 1.5f;    // m/s, the walk clip's own
constexpr float kStoppingDistance = 0.3f;
constexpr float kNpcAimHeight = 1.4f;  // m

// One paint covers both shirt and trousers, so a single colour tells pedestrians apart; skin and
// shoes are the same for all.
BodyLook Look(engine::Color colour) {
    auto paint = std::make_shared<engine::Material>("PedestrianPaint");
    paint->SetColor(colour);
    auto skin = std::make_shared<engine::Material>("PedestrianSkin");
    skin->SetColor({0.85f, 0.65f, 0.5f, 1.f});
    auto shoes = std::make_shared<engine::Material>("PedestrianShoes");
    shoes->SetColor({0.15f, 0.15f, 0.15f, 1.f});
    return BodyLook{paint, paint, skin, shoes};
}


void BuildWakeUp(GameObject& root) {
    auto* w = root.AddComponent<Game::Combat::RagdollWakeUper>();
    auto* anim = root.AddComponent<engine::Animator>();
    anim->SetController(engine::AnimatorController::Load(kNpcWakeUpAnimator));
    // The animator is off from the start, so the get-up clips do not run before this helper is put
    // to use.
    anim->SetEnabled(false);
    w->WakeUpAnimController = Ref<engine::Animator>(anim);
    // Lengths come from the animation content beside the clips' controller, so a clip that is
    // retimed there needs no change here.
    w->WakeUpFromBackAnimationLength = kNpcGetUpFromBackLength;
    w->WakeUpFromChestAnimLength = kNpcGetUpFromChestLength;
    w->RayLayerMask = LayerBit(Layer::kDefault) | LayerBit(Layer::kTerrain) | LayerBit(Layer::kSimpleStaticObject) |
                      LayerBit(Layer::kComplexStaticObject);
}

// A full body of its own, with bones, shapes and physics parts, rather than a state of the living
// NPC. The shapes and the physics parts are both fitted to the skeleton, so it is built first.
void BuildRagdoll(GameObject& root, engine::Color colour) {
    root.layer = Layer::kSmallDynamic;
    AddBoneShapes(engine::Skeleton::BuildHumanoid(root.transform()), Look(colour));
    engine::Ragdoll::Build(root, kRagdollMass, Layer::kSmallDynamic);
    auto* anim = root.AddComponent<engine::Animator>();
    anim->applyRootMotion = false;
    // While it is off the animator writes no poses, which leaves the bones to the physics;
    // switched on, it would fight the fall.
    anim->SetEnabled(false);
    auto* status = root.AddComponent<Game::Enemy::RagdollStatus>();
    // Looked up by name while the ragdoll is being built, so RegisterNpcShared() must have run by
    // then.
    status->BoneSource = Ref<GameObject>(Templates::Prototype(kNpcChestSensorTemplate));
}

}  // namespace

// Builds the walking behaviour as an object of its own, which lets an NPC trade it for the smart
// controller without being rebuilt itself.
void BuildPedestrianController(GameObject& root) {
    auto* c = root.AddComponent<Game::Enemy::PedestrianHumanoidController>();
    c->speed = kWalkSpeed;
    c->StoppingDistance = kStoppingDistance;
    c->RotateSpeed = 4.f;
    // The obstacle sensor: a trigger a step ahead at chest height.
    GameObject* sensor = GameObject::Create("ObstacleSensor", &root.transform());
    sensor->layer = Layer::kCollisionSensor;
    // With the box size below, the sensor covers 0.5 to 0.9 m ahead and 0.6 to 1.4 m up. Its near
    // side is 0.2 m in front of the capsule, whose radius is 0.3, so it does not touch the
    // walker's own body.
    sensor->transform().SetLocalPosition({0.f, 1.f, 0.7f});
    auto* box = sensor->AddComponent<engine::BoxCollider>();
    box->SetSize({0.5f, 0.8f, 0.4f});
    // As a trigger it reports what it overlaps without pushing it or stopping the walker.
    box->SetIsTrigger(true);
    c->ObstacleSensor = Ref<Game::Enemy::DummyNPCSensor>(sensor->AddComponent<Game::Enemy::DummyNPCSensor>());
}

// Needs the prototypes of the given ragdoll, the wake-up helper and both controllers, so all of
// those must be registered first. Callers get a civilian with default behaviour and adjust its
// links afterwards.
void BuildPedestrian(GameObject& root, engine::Color colour, const char* ragdollTemplate) {
    RegisterAnimationContent();
    RegisterNpcKits();
    root.layer = Layer::kCharacter;
    auto* body = root.AddComponent<engine::Rigidbody>();
    // Kinematic, so forces and collisions do not move the living body; the heavy physics is left
    // to the ragdoll.
    body->SetIsKinematic(true);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kCapsuleRadius);
    capsule->SetHeight(kCapsuleHeight);
    capsule->SetCenter({0.f, kCapsuleHeight * 0.5f, 0.f});
    engine::Skeleton& skeleton = engine::Skeleton::BuildHumanoid(root.transform());
    AddBoneShapes(skeleton, Look(colour));
    auto* anim = root.AddComponent<engine::Animator>();
    anim->SetController(engine::AnimatorController::Load(kNpcAnimator));

    auto* status = root.AddComponent<Game::Enemy::HumanoidStatusNPC>();
    status->Faction = ::Faction::Civilian;
    status->SetNPCShootVectorOffset({0.f, kNpcAimHeight, 0.f});  // aimed at and from the chest
    status->Ragdoll = Ref<GameObject>(Templates::Prototype(ragdollTemplate));
    status->RagdollWakeUper = Ref<GameObject>(Templates::Prototype(kNpcWakeUpTemplate));
    status->RagdollDestroyTime = kNpcRagdollDestroyTime;
    auto* npc = root.AddComponent<Game::Enemy::HumanoidNPC>();
    // The status and the NPC each refer to the other, so both have to exist before either link is
    // set.
    npc->StatusNpc = Ref<Game::Enemy::BaseStatusNPC>(status);
    status->BaseNPC = Ref<Game::Enemy::BaseNPC>(npc);
    npc->NPCRigidbody = Ref<engine::Rigidbody>(body);
    npc->NPCAnimator = Ref<engine::Animator>(anim);
    npc->RootModel = Ref<GameObject>(&root);
    npc->findHeroRadius = kNpcFindHeroRadius;
    Game::Enemy::SpecificNPCLinks& links = npc->SpecificNpcLinks;
    // Taken from the skeleton built above, so these links follow the animated bones.
    links.Hips = Ref<engine::Transform>(skeleton.Bone(engine::HumanBone::Hips));
    links.Head = Ref<engine::Transform>(skeleton.Bone(engine::HumanBone::Head));
    links.RightHand = Ref<engine::Transform>(skeleton.Bone(engine::HumanBone::RightHand));
    links.LeftHand = Ref<engine::Transform>(skeleton.Bone(engine::HumanBone::LeftHand));
    links.UsingWeapons = Ref<GameObject>(Templates::Prototype(kFistsKit));  // civilians fight with their fists
    npc->QuietControllerType = Game::Enemy::NPCControllerType::Pedestrian;
    // One prototype per controller type. The quiet type chosen above has to be among these keys,
    // or there would be nothing to look up for it.
    npc->Controllers = {{Game::Enemy::NPCControllerType::Pedestrian, Ref<GameObject>(Templates::Prototype(kPedestrianController))},
                        {Game::Enemy::NPCControllerType::Smart, Ref<GameObject>(Templates::Prototype(kSmartController))}};
    auto* voice = root.AddComponent<Game::Combat::TalkingObject>();
    AddNpcVoice(root, *voice);
    npc->NPCPhrases = Ref<Game::Combat::TalkingObject>(voice);
}

// Safe to call from every registration: kits and smart controllers are asked for each time, and
// the three templates below are added only once. The pedestrian controller's name stands for all
// three, so they must stay in the same block.
void RegisterNpcShared() {
    RegisterNpcKits();
    RegisterSmartControllers();
    if (!Templates::Exists(kPedestrianController)) {
        Templates::Register(kPedestrianController, BuildPedestrianController);
        Templates::Register(kNpcChestSensorTemplate, [](GameObject& root) {
            root.layer = Layer::kCollisionSensor;
            auto* s = root.AddComponent<engine::SphereCollider>();
            s->SetRadius(0.25f);
            s->SetIsTrigger(true);
        });
        Templates::Register(kNpcWakeUpTemplate, BuildWakeUp);
    }
}

// Gives other templates the plain ragdoll to build on; the gadget deaths add their looks on top of
// it.
void BuildNpcRagdoll(GameObject& root, engine::Color colour) { BuildRagdoll(root, colour); }

// Adds only the template. The chest sensor it will refer to comes from RegisterNpcShared(), which
// the caller has to run before the ragdoll is built.
void RegisterRagdoll(const char* name, engine::Color colour) {
    if (!Templates::Exists(name)) Templates::Register(name, [colour](GameObject& root) { BuildRagdoll(root, colour); });
}

void RegisterPedestrian(const char* name, engine::Color colour, Game::Enemy::ActionType temper) {
    RegisterNpcShared();
    if (Templates::Exists(name)) return;
    // A pedestrian named "Clerk" gets a ragdoll template named "ClerkRagdoll", in the same colour.
    const std::string ragdoll = std::string(name) + "Ragdoll";
    RegisterRagdoll(ragdoll.c_str(), colour);
    // The ragdoll's name is captured as a string, not as a pointer, so that c_str() is still valid
    // whenever the template is built.
    Templates::Register(name, [colour, ragdoll, temper](GameObject& root) {
        BuildPedestrian(root, colour, ragdoll.c_str());
        // BuildPedestrian has just added the HumanoidNPC, so it is there to be found. Temper and
        // sprint time are set here because they are the only links that are not part of the common
        // build.
        auto& links = root.GetComponent<Game::Enemy::HumanoidNPC>()->SpecificNpcLinks;
        links.SmartActionType = temper;
        links.SmartSprintTime = kCivilianSprintTime;
    });
}

}  // namespace content
