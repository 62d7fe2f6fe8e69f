/*
 * Assembles the walking body on an empty object in dependency order: collider and rigid body, then
 * skeleton and animator, then the surface sensor, and last the controller, which is handed
 * references to the parts made before it. File-local helpers supply the tuning, the shadow and the
 * sprint effect. The ground mask and the two friction materials are public functions, so the
 * capsule, the sensor and the controller draw on one definition of each. The registered template
 * runs the same builder with default options; a caller that needs another layer or the player's
 * sensor calls the builder itself.
 */
#include "content/templates/heroes/Humanoid.h"

#include <memory>

#include "content/Layers.h"
#include "content/anim/AnimationContent.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"

namespace content {

using engine::GameObject;
using engine::Vec3;
using Game::Character::CharacterController::AnimationController;

namespace {

constexpr float kBodyMass = 70.f;        // kg
constexpr float kCapsuleRadius = 0.3f;   // m
constexpr float kCapsuleHeight = 1.8f;   // m
constexpr float kBodyDrag = 0.f;
// The ground ray starts a little above the feet, so a body on a slope or a
// kerb edge still finds the ground under it.
constexpr Vec3 kSensorOffset{0.f, 0.3f, 0.f};
constexpr float kSensorRay = 0.6f;  // m: ground up to 0.3 m below the feet counts
constexpr float kShadowSize = 0.7f;  // m across

// The body controller's tuning: the code's defaults, except the forward
// push of a jump (3 m/s at jumpPower 12) and a firmer pull to the ground.
void TuneController(AnimationController& c) {
    c.jumpPower = 12.f;
    c.jumpPowerForward = 0.25f;
    c.airSpeed = 6.f;
    c.superheroAirSpeed = 5.f;
    c.superheroFastAirSpeed = 10.f;
    c.maxGlideAngle = 45.f;
    c.airControl = 2.f;
    c.gravityMultiplier = 1.f;
    c.moveToSprintMultiplier = 0.8f;
    c.moveSpeedMultiplier = 1.f;
    c.swimMoveSpeedMultiplier = 1.f;
    c.swimJumpMultiplier = 1.f;
    c.animSpeedMultiplier = 1.f;
    c.useGravityMults = false;
    c.jumpGravityMultiplier = 1.f;
    c.fallGravityMultiplier = 1.f;
    c.MaxFallSpeed = 110.f;
    c.jumpToFallSpeed = 3.f;
    c.fallToGlideSpeed = 10.f;
    c.MinHeightForGlide = 5.f;
    c.useIKLook = true;
    c.turnAnimMult = 1.f;
    c.fistsAttackSpeedMultipler = 1.f;
    c.meleeWeaponAttackSpeedMultipler = 1.f;
    // The same mask goes into the advanced settings further down and into the sensor, so a layer
    // added to GroundLayerMask() becomes both an obstacle and ground.
    c.ObstaclesLayerMask = GroundLayerMask();
    c.SmashOffset = {0.f, 0.f, 1.f};

    AnimationController::AdvancedSettings& a = c.advancedSettings;
    a.stationaryTurnSpeed = 180.f;
    a.movingTurnSpeed = 360.f;
    a.airboneTurnSpeed = 360.f;
    a.headLookResponseSpeed = 2.f;
    a.crouchHeightFactor = 0.6f;
    a.FlyHeightFactor = 1.2f;
    a.crouchChangeSpeed = 4.f;
    a.autoTurnThresholdAngle = 100.f;
    a.autoTurnSpeed = 2.f;
    // The controller holds both materials, while the capsule starts out on the high-friction one
    // set in BuildHumanoidBody.
    a.zeroFrictionMaterial = ZeroFrictionMaterial();
    a.highFrictionMaterial = HighFrictionMaterial();
    a.jumpRepeatDelayTime = 0.25f;
    a.runCycleLegOffset = 0.2f;
    a.GroundLayerMask = GroundLayerMask();
    a.groundStickyEffect = 2.f;
    a.climbVelocityLow = 1.f;
    a.climbVelocityMedium = 1.f;
    a.climbVelocityHigh = 1.f;
    a.wallClimbDistanceLow = 0.6f;
    a.wallClimbDistanceMedium = 0.6f;
    a.wallClimbDistanceHigh = 0.6f;
    a.DefaultSpeedMult = 1.f;
    a.UnderWaterSpeedMult = 0.5f;
}

// The root's origin is at the feet, so the disc lies 2 cm above the ground the body stands on,
// which keeps the two surfaces from flickering through each other. The material is created per
// call, so a change to one body's shadow leaves the others alone.
GameObject& ShadowBlob(GameObject& root) {
    GameObject* blob = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, &root.transform());
    blob->name = "Shadow";
    blob->transform().SetLocalPosition({0.f, 0.02f, 0.f});
    blob->transform().SetLocalScale({kShadowSize, 0.005f, kShadowSize});
    auto look = std::make_shared<engine::Material>("BodyShadow");
    look->SetColor(engine::Color(0.05f, 0.05f, 0.06f, 0.6f));
    blob->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
    return *blob;
}

// Dust just behind the heels. Particles live in world space, so they stay where they were kicked
// up instead of being dragged along with the runner. At 30 a second and 0.4 s of life, about 12
// are alive at once.
GameObject& SprintEffect(GameObject& root) {
    GameObject* effect = GameObject::Create("SprintEffect", &root.transform());
    effect->transform().SetLocalPosition({0.f, 0.1f, -0.3f});
    auto* dust = effect->AddComponent<engine::ParticleSystem>();
    dust->main.startLifetime = 0.4f;
    dust->main.startSpeed = 1.f;
    dust->main.startSize = 0.15f;
    dust->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    dust->emission.rateOverTime = 30.f;
    // Starts switched off, so a freshly built body raises no dust; the controller gets the
    // reference it needs to switch it on.
    effect->SetActive(false);
    return *effect;
}

}  // namespace

// One bit per layer, joined with OR. Water and characters are left out, so neither counts as
// ground; the sensor adds water for itself.
uint32_t GroundLayerMask() {
    return LayerBit(Layer::kDefault) | LayerBit(Layer::kTerrain) | LayerBit(Layer::kSimpleStaticObject) |
           LayerBit(Layer::kComplexStaticObject) | LayerBit(Layer::kBigDynamic);
}

// The Maximum rule takes the larger friction of the two touching surfaces: against a surface of
// 0.2 the contact gets 1, where an average would give 0.6.
engine::PhysicMaterial HighFrictionMaterial() {
    engine::PhysicMaterial m;
    m.name = "HighFriction";
    m.dynamicFriction = 1.f;
    m.staticFriction = 1.f;
    m.frictionCombine = engine::PhysicMaterialCombine::Maximum;
    return m;
}

// The Minimum rule takes the smaller friction of the pair, so against a surface of 0.8 the contact
// gets 0 and nothing holds the body back.
engine::PhysicMaterial ZeroFrictionMaterial() {
    engine::PhysicMaterial m;
    m.name = "ZeroFriction";
    m.dynamicFriction = 0.f;
    m.staticFriction = 0.f;
    m.frictionCombine = engine::PhysicMaterialCombine::Minimum;
    return m;
}

void BuildHumanoidBody(GameObject& root, const HumanoidBodyOptions& options) {
    // Runs before the animator controller is loaded by name below, so the animation content is
    // registered by then.
    RegisterAnimationContent();
    root.layer = options.layer;
    // The capsule comes first: the controller takes the object's first collider.
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kCapsuleRadius);
    capsule->SetHeight(kCapsuleHeight);
    // Centred at half its height, 0.9 m, so the capsule spans 0 to 1.8 m and the root's origin
    // sits at the feet. The sensor offset and the shadow's height both count on that.
    capsule->SetCenter({0.f, kCapsuleHeight * 0.5f, 0.f});
    capsule->SetSharedMaterial(HighFrictionMaterial());
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(kBodyMass);
    body->SetDrag(kBodyDrag);
    // Pitch and roll are locked so that a collision cannot tip the body over. Yaw stays free,
    // since the body has to turn.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);

    engine::Skeleton::BuildHumanoid(root.transform());
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Load(kHumanoidAnimator));

    // Both branches end up as a pointer to the base sensor, so the setup below and the
    // controller's reference are the same for either kind.
    Game::Character::SurfaceSensor* sensor = options.playerSensor
                                                 ? root.AddComponent<Game::Character::PlayerSurfaceSensor>()
                                                 : root.AddComponent<Game::Character::SurfaceSensor>();
    // Water is a surface the sensor reports, although it is in neither of the controller's ground
    // and obstacle masks.
    sensor->SurfaceLayerMask = GroundLayerMask() | LayerBit(Layer::kWater);
    sensor->TransformPositionOffset = kSensorOffset;
    sensor->CheckingRayLenght = kSensorRay;

    auto* controller = root.AddComponent<AnimationController>();
    TuneController(*controller);
    controller->shadowEffect = engine::Ref<GameObject>(&ShadowBlob(root));
    controller->sprintEffect = engine::Ref<GameObject>(&SprintEffect(root));
    controller->SurfaceSensor = engine::Ref<Game::Character::SurfaceSensor>(sensor);
    controller->MainAnimator = engine::Ref<engine::Animator>(animator);
}

void RegisterHumanoidTemplates() {
    // Makes repeated calls harmless, so any code that needs the template can register it first.
    if (engine::Templates::Exists(kHumanoidBodyTemplate)) return;
    engine::Templates::Register(kHumanoidBodyTemplate, [](GameObject& root) { BuildHumanoidBody(root); });
}

}  // namespace content
