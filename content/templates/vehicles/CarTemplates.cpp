/*
 * Assembles the car from primitives, colliders and components and registers it as three templates:
 * the car itself, its door part and its driving controller. BuildCar lays the pieces out around
 * the body's middle, and CarRideHeight gives the one height on which the substrate box and the
 * exit points must agree. The car keeps refs to the prototypes of the part and the controller, so
 * those two are registered before it. Child names carry meaning too: the door clips reach the door
 * pivots by name.
 */
#include "content/templates/vehicles/CarTemplates.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/templates/vehicles/CarDamage.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/vehicles/car/CarController.h"
#include "game/vehicles/car/DrivableCar.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "game/vehicles/car/WheelBits.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using namespace Game::Vehicle;

namespace {

using S = CarTuning;

// The order is a contract: WheelX and WheelZ read the side and axle from the index (even is left,
// below two is front), and BuildCar gives the first two to the steering.
constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
constexpr float kWheelWidth = 0.25f;          // m, drawn only
constexpr float kCabinHeight = 0.55f;         // m above the body box
constexpr float kCabinLength = 2.2f;          // m
constexpr float kDoorLength = 1.1f;           // m
constexpr float kDoorOpenAngle = 65.f;        // degrees
constexpr float kDoorClipLength = 3.f;        // s: the part's GetOutAnimationTime
constexpr float kExitSide = 1.5f;             // m from the car's middle to an exit point
constexpr float kExitMinDistance = 2.f;       // m, the exit check's side rays
constexpr float kPitchOffset = 0.f;
constexpr int kGears = CarController::GearsCount;
constexpr float kEngineVolume = 0.6f;
constexpr float kBrakeVolume = 0.5f;
constexpr float kSourceMargin = 0.2f;         // m round the body for the source box
constexpr float kWaterSensorRadius = 0.3f;    // m
constexpr float kTyreFriction = 0.4f;         // the body's friction while driven (kerbs, walls)

const Color kPaint{0.75f, 0.12f, 0.10f, 1.f};
const Color kGlass{0.10f, 0.14f, 0.20f, 1.f};
const Color kTyre{0.08f, 0.08f, 0.08f, 1.f};
const Color kTaillight{1.f, 0.1f, 0.05f, 1.f};
const Color kTrim{0.2f, 0.2f, 0.22f, 1.f};

// Makes a new material at every call. Sharing comes from passing the returned pointer on, as
// BuildCar does with one tyre material for its four wheels.
std::shared_ptr<engine::Material> Paint(const std::string& name, Color c) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(c);
    return m;
}

// A drawn box on `parent`; the name of its material decides whether the body colouring reaches it.
engine::MeshRenderer& Box(const char* name, Transform& parent, Vec3 at, Vec3 size,
                          const std::shared_ptr<engine::Material>& material) {
    // The size becomes the cube's own scale, so anything parented to a box would be stretched with
    // it. That is why the door panels hang from unscaled points instead.
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &parent);
    g->name = name;
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    auto* r = g->GetComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(material);
    return *r;
}

// An empty child with no scale of its own. The reference returned is good for as long as that
// child exists.
Transform& Point(const char* name, Transform& parent, Vec3 at) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform().SetLocalPosition(at);
    return g->transform();
}

// With the 1.6 m track, even indices give -0.8 and odd ones 0.8.
float WheelX(size_t i) { return (i % 2 == 0 ? -0.5f : 0.5f) * S::kTrack; }
// With the 2.7 m wheel base, indices 0 and 1 give 1.35 and indices 2 and 3 give -1.35.
float WheelZ(size_t i) { return (i < 2 ? 0.5f : -0.5f) * S::kWheelBase; }

// The doors swing about their front edge: the left one outwards to -x.
void RegisterDoorClips() {
    auto door = [](const char* clip, const char* path, float sign) {
        // The builder is handed over as a callback, so it captures by value instead of referring
        // to this lambda's parameters. The two pointers are string literals and never dangle.
        engine::AnimationClips::Register(clip, [clip, path, sign] {
            engine::AnimationClip c(clip, kDoorClipLength, false);
            engine::AnimationCurve yaw;
            // The door reaches 65 degrees at 0.8 s, holds until 2.2 s and is shut again at 3 s. A
            // clip length under 1.6 s would put the third key before the second.
            yaw.AddKey(0.f, 0.f);
            yaw.AddKey(0.8f, sign * kDoorOpenAngle);
            yaw.AddKey(kDoorClipLength - 0.8f, sign * kDoorOpenAngle);
            yaw.AddKey(kDoorClipLength, 0.f);
            c.Rotation(path, {}, yaw, {});
            return c;
        });
    };
    // The paths must match the pivot names that BuildCarPart creates directly under the object
    // holding the animator.
    door("Car.LeftDoor", "LeftDoor", -1.f);
    door("Car.RightDoor", "RightDoor", 1.f);
    // Keys both doors at zero, because each opening clip writes just one of them and a rest pose
    // has to cover either.
    engine::AnimationClips::Register("Car.DoorsClosed", [] {
        engine::AnimationClip c("Car.DoorsClosed", 0.1f, true);
        c.Rotation("LeftDoor", {}, engine::AnimationCurve::Constant(0.f, 0.1f, 0.f), {});
        c.Rotation("RightDoor", {}, engine::AnimationCurve::Constant(0.f, 0.1f, 0.f), {});
        return c;
    });
}

std::vector<engine::AudioClipPtr> EngineClips() {
    std::vector<engine::AudioClipPtr> clips;
    // File names count gears from 1 while the vector counts from 0, so gear 1 is at index 0. A
    // larger GearsCount needs a further audio file for each added gear.
    for (int g = 1; g <= kGears; ++g) clips.push_back(engine::AudioClips::Load("Audio/car_engine_" + std::to_string(g)));
    return clips;
}

// --- the door part --------------------------------------------------------

void BuildCarPart(GameObject& root) {
    auto* part = root.AddComponent<CarSpecific>();
    part->Name = VehicleList::Model1;
    part->GetOutAnimationTime = kDoorClipLength;
    part->PitchOffset = kPitchOffset;
    part->EngineSounds = EngineClips();
    part->GearShiftSound = engine::AudioClips::Load("Audio/car_gear_shift");
    part->BrakeSound = engine::AudioClips::Load("Audio/car_brake");
    part->PlayerDriverStatusPosition = {-0.4f, 0.2f, 0.f};
    part->DriverStatusPosition = {-0.4f, 0.2f, 0.f};
    // The length is taken from the middle, 2.1 + 1 = 3.1 m, while the height (0.8 + 0.55 = 1.35 m)
    // and the width (1.8 m) are full extents.
    part->MaxLength = S::kLength * 0.5f + 1.f;
    part->MaxHeight = S::kHeight + kCabinHeight;
    part->MaxWidth = S::kWidth;
    auto glass = Paint("CarGlass", kGlass);
    auto trim = Paint("CarTrim", kTrim);
    // Doors: a pivot at the front edge of each side, the panel behind it.
    const float top = S::kHeight * 0.5f;
    for (int side = 0; side < 2; ++side) {
        // Half the width plus 1 cm puts the pivots at x = -0.91 and 0.91, just outside the shell's
        // faces at 0.9, so the panels are not hidden in it.
        const float x = (side == 0 ? -0.5f : 0.5f) * (S::kWidth + 0.02f);
        Transform& pivot = Point(side == 0 ? "LeftDoor" : "RightDoor", root.transform(), {x, 0.f, 0.45f});
        // Shifting the panel back by half its length puts its front edge on the pivot, so a yaw of
        // the pivot swings it like a hinge. It runs from z = 0.45 to -0.65.
        Box("Panel", pivot, {0.f, 0.05f, -kDoorLength * 0.5f}, {0.05f, S::kHeight * 0.8f, kDoorLength}, trim);
        Box("Window", pivot, {0.f, top + kCabinHeight * 0.45f, -kDoorLength * 0.5f},
            {0.04f, kCabinHeight * 0.8f, kDoorLength * 0.9f}, glass);
    }
    Box("SteeringWheel", root.transform(), {-0.4f, top + 0.1f, 0.55f}, {0.35f, 0.35f, 0.05f}, trim);
    for (int side = 0; side < 2; ++side) {
        engine::MeshRenderer& light =
            Box(side == 0 ? "TaillightL" : "TaillightR", root.transform(),
                {(side == 0 ? -0.6f : 0.6f), 0.15f, -S::kLength * 0.5f - 0.03f}, {0.35f, 0.15f, 0.05f},
                Paint("CarTaillight", kTaillight));
        light.gameObject().SetActive(false);  // lit while braking
        part->Taillights.emplace_back(&light.gameObject());
    }
    // The seated point and the slumped one share the driver's side, x = -0.4; the second is 10 cm
    // lower.
    Point("Skeleton", root.transform(), {-0.4f, 0.f, 0.f});
    Point("SkeletonDead", root.transform(), {-0.4f, -0.1f, 0.f});
    part->Skeleton = Ref<Transform>(root.transform().Find("Skeleton"));
    part->SkeletonDead = Ref<Transform>(root.transform().Find("SkeletonDead"));
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Load(kCarDoorsController));
    part->CarAnimator = Ref<engine::Animator>(animator);
    // Called last, when the part already has both skeleton points and its animator.
    AddSeatPoses(root, *part);  // the seated and slumped driver poses
}

// --- the controller -------------------------------------------------------

void BuildCarController(GameObject& root) {
    auto* c = root.AddComponent<CarController>();
    c->VehicleType = VehicleType::Car;
    c->ConfigName = "Default";
    c->vehicleSound = VehicleSoundClips{};  // switches the engine clip by gear
    // Equal dynamic and static values mean the body has no extra grip to break before it starts to
    // slide along a kerb.
    c->standartFrictionMaterial.dynamicFriction = kTyreFriction;
    c->standartFrictionMaterial.staticFriction = kTyreFriction;
    // Makes a looping, fully positional source that stays silent until something starts it. No
    // clip is set here, just the volume.
    auto source = [&root](const char* name, float volume) {
        GameObject* g = GameObject::Create(name, &root.transform());
        auto* s = g->AddComponent<engine::AudioSource>();
        s->loop = true;
        s->playOnAwake = false;
        s->spatialBlend = 1.f;
        s->SetVolume(volume);
        return Ref<engine::AudioSource>(s);
    };
    c->EngineAudioSource = source("Engine", kEngineVolume);
    c->BrakeAudioSource = source("Brake", kBrakeVolume);
}

// --- the car --------------------------------------------------------------

void BuildCar(GameObject& root) {
    root.layer = Layer::kBigDynamic;
    auto* body = root.AddComponent<engine::Rigidbody>();
    // The suspension figures are meant for ten times this mass, which is why CarRideHeight
    // multiplies it by ten. Change the mass and the spring together, or the car will ride at
    // another height.
    body->SetMass(S::kTemplateMass);
    // A discrete test could let a fast car pass through a thin wall between two physics steps.
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    auto* car = root.AddComponent<DrivableCar>();
    car->MaxSpeed = S::kMaxSpeed;
    car->ExitLeftMinDistance = kExitMinDistance;
    car->ExitRightMinDistance = kExitMinDistance;
    car->Tuning = true;
    // The paint choices share the name "CarBody#colored" with the shell's starting material, and
    // the first is the same red.
    for (Color c : {kPaint, Color{0.15f, 0.35f, 0.75f, 1.f}, Color{0.9f, 0.85f, 0.8f, 1.f}, Color{0.15f, 0.6f, 0.25f, 1.f},
                    Color{0.95f, 0.7f, 0.1f, 1.f}})
        car->BodyMaterials.push_back(Paint("CarBody#colored", c));

    // The health and the collision box (the inertia is the box's).
    GameObject* status = GameObject::Create("Status", &root.transform());
    status->layer = Layer::kBigDynamic;
    status->AddComponent<engine::BoxCollider>()->SetSize({S::kWidth, S::kHeight, S::kLength});
    status->AddComponent<VehicleStatus>();

    // Parked the car rests on this box; driven it rolls on the wheels.
    const float ride = CarRideHeight();
    const float bottom = -S::kHeight * 0.5f;
    GameObject* substrate = GameObject::Create("Substrate", &root.transform());
    substrate->layer = Layer::kBigDynamic;
    auto* subBox = substrate->AddComponent<engine::BoxCollider>();
    // Fills the gap between the body's underside and the ground. With a ride height of 0.845 and
    // the underside at -0.4, the box is 0.445 m tall and its centre is at -0.6225, so it spans
    // -0.845 to -0.4. Parked and driven cars therefore stand equally high.
    subBox->SetSize({S::kWidth - 0.2f, ride + bottom, S::kLength - 0.4f});
    subBox->SetCenter({0.f, (bottom - ride) * 0.5f, 0.f});
    car->VehicleSubstrateColider = Ref<GameObject>(substrate);

    GameObject* wheelsRoot = GameObject::Create("Wheels", &root.transform());
    wheelsRoot->layer = Layer::kBigDynamic;
    // Kept apart from the "Wheels" object, so that switching the colliders off leaves the drawn
    // wheels visible.
    GameObject* models = GameObject::Create("WheelModels", &root.transform());
    auto tyre = Paint("CarTyre", kTyre);
    auto* steering = root.AddComponent<SteeringWheels>();
    for (size_t i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create(kWheelNames[i], &wheelsRoot->transform());
        w->layer = Layer::kBigDynamic;
        w->transform().SetLocalPosition({WheelX(i), S::kWheelHeight, WheelZ(i)});
        auto* wheel = w->AddComponent<engine::WheelCollider>();
        wheel->SetRadius(S::kWheelRadius);
        wheel->SetMass(S::kWheelMass);
        wheel->SetSuspensionDistance(S::kSuspensionDistance);
        wheel->SetSuspensionSpring({S::kSpring, S::kDamper, S::kTargetPosition});
        // Only the front pair steers.
        if (i < 2) steering->Wheels.emplace_back(wheel);
        // The drawn wheel stays with the car while the colliders are off.
        Transform& model = Point((std::string(kWheelNames[i]) + "Model").c_str(), models->transform(),
                                 {WheelX(i), S::kWheelHeight - S::kSuspensionDistance +
                                                 (S::kTemplateMass * 10.f * 9.81f / 4.f) / S::kSpring,
                                  WheelZ(i)});
        // The model point was just placed at -0.3 - 0.3 + 0.105 = -0.495, so a tyre of radius 0.35
        // touches the ground at -0.845. That sum uses a fixed 9.81 and has no target term, so it
        // matches CarRideHeight while gravity is 9.81 and kTargetPosition is 1.
        GameObject* tyreMesh = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, &model);
        tyreMesh->name = "Tyre";
        // Lays the cylinder's axis along the axle. The turn is on this child, so a pose written to
        // the model point does not undo it.
        tyreMesh->transform().SetLocalRotation(engine::Quat::Euler(0.f, 0.f, 90.f));
        // For a cylinder 1 across and 2 tall, this gives a tyre 0.7 m across and 0.25 m wide.
        tyreMesh->transform().SetLocalScale({2.f * S::kWheelRadius, 0.5f * kWheelWidth, 2.f * S::kWheelRadius});
        tyreMesh->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(tyre);
        auto* follow = w->AddComponent<SimpleWheelController>();
        follow->Wheel = Ref<engine::WheelCollider>(wheel);
        follow->WheelModel = Ref<Transform>(&model);
    }
    // Done after the loop, once the wheels are complete. Their follow components sit under this
    // object and go inactive with it.
    wheelsRoot->SetActive(false);  // parked
    car->Wheels = Ref<GameObject>(wheelsRoot);

    GameObject* source = GameObject::Create("Source", &root.transform());
    source->layer = Layer::kBigDynamic;
    auto* sourceBox = source->AddComponent<engine::BoxCollider>();
    sourceBox->SetIsTrigger(true);
    // The box covers body and cabin: 1.35 m tall with its centre raised by 0.275, it spans -0.4 to
    // 0.95. As a trigger it pushes nothing away.
    sourceBox->SetSize({S::kWidth + kSourceMargin, S::kHeight + kCabinHeight, S::kLength + kSourceMargin});
    sourceBox->SetCenter({0.f, kCabinHeight * 0.5f, 0.f});
    source->AddComponent<VehicleSource>();

    GameObject* water = GameObject::Create("WaterSensor", &root.transform());
    water->layer = Layer::kBigDynamic;
    auto* sphere = water->AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(kWaterSensorRadius);
    car->WaterSensor = Ref<Game::Character::WaterSensor>(water->AddComponent<Game::Character::WaterSensor>());

    // Points.
    Transform& t = root.transform();
    // A centre of mass 35 cm below the body's middle helps the car resist rolling over in turns.
    car->VehiclePoints.CenterOfMass = Ref<Transform>(&Point("CenterOfMass", t, {0.f, -0.35f, 0.1f}));
    car->VehiclePoints.DriverPosition = Ref<Transform>(&Point("DriverPosition", t, {-0.4f, 0.1f, 0.f}));
    // The traffic driver sits at the nose: its look-ahead box starts there, so
    // a car at rest still sees 2 m ahead of its bumper and a queue keeps gaps.
    car->VehiclePoints.TrafficDriverPosition =
        Ref<Transform>(&Point("TrafficDriverPosition", t, {0.f, 0.1f, S::kLength * 0.5f}));
    // Exit points lie on the ground, one ride height below the body's middle, for a car standing
    // level.
    const float ground = -ride;
    // Callers tell these apart by index, so keep the order. Index 2 is 0.5 m further out than
    // index 0, index 3 is 0.3 m closer in, and index 4 is 1.1 m further back.
    const Vec3 exits[5] = {{-kExitSide, ground, 0.3f},         {kExitSide, ground, 0.3f}, {-kExitSide - 0.5f, ground, 0.3f},
                           {-kExitSide + 0.3f, ground, 0.3f}, {-kExitSide, ground, -0.8f}};
    const char* exitNames[5] = {"EnterFrom0", "EnterFrom1", "EnterFrom2", "EnterFrom3", "EnterFrom4"};
    for (int i = 0; i < 5; ++i) {
        Transform& e = Point(exitNames[i], t, exits[i]);
        // A yaw of 90 degrees looks towards +x, at the car from its left; point 1 looks back the
        // other way. Point 4 gets no turn and keeps the car's own heading.
        if (i == 0 || i == 3 || i == 2) e.SetLocalRotation(engine::Quat::Euler(0.f, 90.f, 0.f));  // facing the door
        if (i == 1) e.SetLocalRotation(engine::Quat::Euler(0.f, -90.f, 0.f));
        car->VehiclePoints.EnterFromPositions.emplace_back(&e);
    }
    car->VehiclePoints.JumpOutPosition = Ref<Transform>(&Point("JumpOutPosition", t, {-kExitSide - 1.f, 0.f, 0.f}));
    car->VehiclePoints.leftHandIkPoint = Ref<Transform>(&Point("LeftHandIk", t, {-0.55f, 0.5f, 0.5f}));
    car->VehiclePoints.rightHandIkPoint = Ref<Transform>(&Point("RightHandIk", t, {-0.25f, 0.5f, 0.5f}));
    GameObject* doorPivot = GameObject::Create("DoorPivot", &t);
    // Same z as the door part's hinges, 0.45, so moving one means moving the other.
    doorPivot->transform().SetLocalPosition({-S::kWidth * 0.5f, 0.f, 0.45f});
    car->VehiclePoints.doorPivot = Ref<GameObject>(doorPivot);

    // Drawing: the coloured shell and cabin, and the plain sides that stand
    // for the doors while the door part is not shown.
    GameObject* look = GameObject::Create("Body", &t);
    auto paint = Paint("CarBody#colored", kPaint);
    auto glass = Paint("CarGlass", kGlass);
    // The shell and cabin share one material and are the two renderers listed for recolouring. The
    // glass stays out of that list.
    car->BodyRenderers.emplace_back(&Box("Shell", look->transform(), {}, {S::kWidth, S::kHeight, S::kLength}, paint));
    car->BodyRenderers.emplace_back(&Box("Cabin", look->transform(), {0.f, (S::kHeight + kCabinHeight) * 0.5f, -0.15f},
                                         {S::kWidth - 0.1f, kCabinHeight, kCabinLength}, paint));
    // The cabin's front face is at z = 1.1 - 0.15 = 0.95. The pane's centre is at 0.97, so it
    // stands slightly proud of the paint.
    Box("Windscreen", look->transform(), {0.f, (S::kHeight + kCabinHeight) * 0.5f, kCabinLength * 0.5f - 0.13f},
        {S::kWidth - 0.2f, kCabinHeight * 0.8f, 0.05f}, glass);
    GameObject* simple = GameObject::Create("SimpleModel", &t);
    for (int side = 0; side < 2; ++side)
        Box(side == 0 ? "SideL" : "SideR", simple->transform(),
            {(side == 0 ? -0.5f : 0.5f) * (S::kWidth + 0.02f), (S::kHeight + kCabinHeight) * 0.5f, -0.1f},
            {0.04f, kCabinHeight * 0.8f, kDoorLength * 0.9f}, glass);
    car->SimpleModel = Ref<GameObject>(simple);

    // Without a registered part or controller the matching ref stays unset and the car is still
    // built.
    if (GameObject* partTemplate = engine::Templates::Prototype(kCarPartTemplate))
        car->VehicleSpecificPrefab = Ref<VehicleSpecific>(partTemplate->GetComponent<CarSpecific>());
    if (GameObject* controller = engine::Templates::Prototype(kCarControllerTemplate))
        car->VehicleControllerPrefab = Ref<GameObject>(controller);
    // This sound component lives on the car itself, so SoundsPrefab points back into the same
    // object rather than to a separate template.
    auto* sounds = root.AddComponent<VehicleSound>();
    sounds->EngineSounds = EngineClips();
    sounds->GearShiftSound = engine::AudioClips::Load("Audio/car_gear_shift");
    car->SoundsPrefab = Ref<VehicleSound>(sounds);
    AddCarDamage(root);  // smoke, wreck and explosion
}

}  // namespace

// Adds up the heights from the ground to the body's middle. At 9.81 gravity it gives 0.3 + 0.3 -
// 0.105 + 0.35 = 0.845 m.
float CarRideHeight() {
    // Newtons on one wheel: 1500 kg shared by four wheels is about 3679 N. Gravity's y is
    // negative, hence the sign.
    const float load = S::kTemplateMass * 10.f * -engine::Physics::gravity().y / 4.f;
    // 3679 N on a 35000 N/m spring squeezes it by about 0.105 m. The second term is zero while
    // kTargetPosition is 1 and grows as the target is lowered.
    const float compression = load / S::kSpring + (1.f - S::kTargetPosition) * S::kSuspensionDistance;
    return -S::kWheelHeight + S::kSuspensionDistance - compression + S::kWheelRadius;
}

void RegisterCarTemplates() {
    RegisterCarDamageTemplates();
    RegisterDoorClips();
    // Part and controller come before the car because BuildCar looks their prototypes up.
    engine::Templates::Register(kCarPartTemplate, BuildCarPart);
    engine::Templates::Register(kCarControllerTemplate, BuildCarController);
    engine::Templates::Register(kCarTemplate, BuildCar);
}

void RegisterCarTemplatesOnce() {
    // The car is registered last, so its presence shows that the earlier registrations were made
    // too.
    if (!engine::Templates::Exists(kCarTemplate)) RegisterCarTemplates();
}

}  // namespace content
