/*
 * Registers one template for each of four paint colours and builds the same car for each of them.
 * RegisterAmbientCarTemplates stores a builder under each name, and BuildAmbientCar turns the bare
 * root it is handed into a finished car. It sets the root's layer first because parts and wheel
 * pivots copy it. Colliders, drawn boxes, wheels, lights and sounds follow, and the car, driver
 * and despawner components are given references to those children instead of looking them up by
 * name.
 */
#include "content/templates/vehicles/AmbientCars.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/Tags.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "game/vehicles/ambient/DestroySceneObject.h"
#include "game/vehicles/ambient/VehicleControlTraffic.h"

namespace content {

namespace {

using namespace engine;
using S = AmbientCarTuning;

constexpr float kWheelRadius = 0.4f;   // m, the car's WheelSetting.Radius
constexpr float kWheelWidth = 0.25f;   // m, drawn only
// Added once to each full size, so it is shared by two opposite sides: the 1.8 m wide body gets a
// 2.2 m wide trigger, 0.2 m out on the left and on the right.
constexpr float kTriggerMargin = 0.4f;  // m round the body

struct Look {
    const char* name;
    Color paint;
};
// The names repeat kAmbientCarTemplates in the header, so a look that is added or renamed here has
// to change there too.
constexpr Look kLooks[] = {{"AmbientCarRed", {0.78f, 0.12f, 0.1f, 1}},
                           {"AmbientCarBlue", {0.15f, 0.3f, 0.75f, 1}},
                           {"AmbientCarWhite", {0.9f, 0.9f, 0.88f, 1}},
                           {"AmbientCarGreen", {0.2f, 0.55f, 0.25f, 1}}};

// Makes a new material on every call; parts share one only when they are handed the same pointer.
std::shared_ptr<Material> Paint(const std::string& name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    return m;
}

// Copies the layer the parent has at this moment, so a later change to the parent's layer does not
// reach the part.
GameObject* Part(GameObject& parent, const char* name, Vec3 at, Vec3 size, const std::shared_ptr<Material>& paint) {
    GameObject* g = CreatePrimitive(PrimitiveType::Cube, &parent.transform());
    g->name = name;
    g->layer = parent.layer;
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    g->GetComponent<MeshRenderer>()->SetSharedMaterial(paint);
    return g;
}

// `loop` also decides playOnAwake: a looping source starts with the car, while a one-shot stays
// silent until it is played.
Ref<AudioSource> Sound(GameObject& root, const char* name, const char* clip, bool loop) {
    GameObject* g = GameObject::Create(name, &root.transform());
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(AudioClips::Load(clip));
    s->loop = loop;
    s->playOnAwake = loop;
    s->spatialBlend = 1.f;
    s->maxDistance = 60.f;
    return Ref<AudioSource>(s);
}

void BuildAmbientCar(GameObject& root, Color paint) {
    root.layer = Layer::kBigDynamic;
    root.tag = Tags::kVehicle;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(S::kMass);
    auto* box = root.AddComponent<BoxCollider>();
    box->SetSize({S::kWidth, S::kHeight, S::kLength});
    // Raised 0.15 m, the 0.8 m high box spans -0.25 to 0.55 m, so its underside is level with the
    // wheel centres.
    box->SetCenter({0.f, 0.15f, 0.f});
    auto* trigger = root.AddComponent<BoxCollider>();
    trigger->SetSize({S::kWidth + kTriggerMargin, S::kHeight + kTriggerMargin, S::kLength + kTriggerMargin});
    trigger->SetCenter({0.f, 0.15f, 0.f});
    trigger->SetIsTrigger(true);

    const auto shell = Paint(std::string(root.name) + "Paint", paint);
    Part(root, "Shell", {0.f, 0.15f, 0.f}, {S::kWidth, S::kHeight, S::kLength}, shell);
    Part(root, "Cabin", {0.f, 0.8f, -0.3f}, {S::kWidth * 0.9f, 0.55f, S::kLength * 0.5f},
         Paint("AmbientCarGlass", {0.25f, 0.3f, 0.35f, 1}));
    GameObject* steer = Part(root, "SteeringWheel", {-0.4f, 0.7f, 0.4f}, {0.35f, 0.35f, 0.05f},
                             Paint("AmbientCarTrim", {0.1f, 0.1f, 0.1f, 1}));

    auto* car = root.AddComponent<VehicleControlTraffic>();
    car->carSetting.carSteer = Ref<Transform>(&steer->transform());
    const auto tyre = Paint("AmbientCarTyre", {0.08f, 0.08f, 0.08f, 1});
    // Names, slots and the signs in the loop share one order: even indices are right, odd are
    // left, and the first two are front. Index 0 lands at x 0.8, z 1.35 and index 3 at x -0.8, z
    // -1.35. Reordering one list alone would hand the car the wrong wheel.
    const char* names[4] = {"FrontRight", "FrontLeft", "BackRight", "BackLeft"};
    Ref<Transform>* slots[4] = {&car->carWheels.wheels.frontRight, &car->carWheels.wheels.frontLeft,
                                &car->carWheels.wheels.backRight, &car->carWheels.wheels.backLeft};
    for (int i = 0; i < 4; ++i) {
        GameObject* pivot = GameObject::Create(names[i], &root.transform());
        pivot->layer = root.layer;
        const float x = (i % 2 == 0 ? 0.5f : -0.5f) * S::kTrack;
        const float z = (i < 2 ? 0.5f : -0.5f) * S::kWheelBase;
        pivot->transform().SetLocalPosition({x, S::kWheelHeight, z});
        // A cylinder stands along y: laid on its side it rolls about the pivot's x.
        GameObject* model = CreatePrimitive(PrimitiveType::Cylinder, &pivot->transform());
        model->name = "Tyre";
        model->transform().SetLocalRotation(Quat::Euler(0.f, 0.f, 90.f));
        // The scale suits a cylinder 1 m across and 2 m tall: 0.8, 0.125, 0.8 draws a wheel of 0.4
        // m radius and 0.25 m width.
        model->transform().SetLocalScale({2.f * kWheelRadius, 0.5f * kWheelWidth, 2.f * kWheelRadius});
        model->GetComponent<MeshRenderer>()->SetSharedMaterial(tyre);
        *slots[i] = Ref<Transform>(&pivot->transform());
    }

    // Both lamps hang under one object because the car takes its headlights as a single reference,
    // while brake and reverse lights are lists.
    GameObject* lights = GameObject::Create("Headlights", &root.transform());
    const auto lamp = Paint("AmbientCarLamp", {1.f, 0.95f, 0.7f, 1});
    Part(*lights, "LampRight", {0.6f, 0.2f, S::kLength / 2}, {0.3f, 0.15f, 0.05f}, lamp);
    Part(*lights, "LampLeft", {-0.6f, 0.2f, S::kLength / 2}, {0.3f, 0.15f, 0.05f}, lamp);
    car->carLights.headlight = Ref<GameObject>(lights);
    const auto red = Paint("AmbientCarBrakeLamp", {0.9f, 0.05f, 0.05f, 1});
    const auto white = Paint("AmbientCarReverseLamp", {0.95f, 0.95f, 0.95f, 1});
    // One pass for each side. The reverse light sits further in and lower than the brake light, at
    // x 0.36 against 0.6.
    for (float x : {0.6f, -0.6f}) {
        car->carLights.brakeLights.emplace_back(Part(root, "BrakeLight", {x, 0.25f, -S::kLength / 2}, {0.3f, 0.12f, 0.05f}, red));
        car->carLights.reverseLights.emplace_back(Part(root, "ReverseLight", {x * 0.6f, 0.1f, -S::kLength / 2}, {0.15f, 0.08f, 0.05f}, white));
    }

    car->carSounds.IdleEngine = Sound(root, "IdleEngine", "Audio/ambient_car_idle", true);
    car->carSounds.crash = Sound(root, "Crash", "Audio/ambient_car_crash", false);
    car->carSounds.horn = Sound(root, "Horn", "Audio/ambient_car_horn", false);
    car->carSounds.nitro = Sound(root, "Nitro", "Audio/ambient_car_nitro", false);
    car->carSounds.breakSound = Sound(root, "BrakeSqueal", "Audio/ambient_car_brake", false);
    car->carSetting.hitGround.push_back({});

    GameObject* nose = GameObject::Create("RaycastPoint", &root.transform());
    // Half the length is 2.1 m, so the point lies at 2.15 m, just ahead of the body box. The ray
    // mask includes the car's own layer, and a ray started further back could meet the car's own
    // body.
    nose->transform().SetLocalPosition({0.f, S::kNoseHeight, S::kLength / 2 + 0.05f});
    auto* driver = root.AddComponent<AIVehicle>();
    driver->vehicleStatus = VehicleStatusTraffic::AI;
    driver->raycastPoint = Ref<Transform>(&nose->transform());
    driver->layerMask = AmbientCarRayMask();
    driver->carLength = S::kLength;

    auto* despawn = root.AddComponent<DestroySceneObject>();
    despawn->vehicle = true;
    despawn->myRoot = Ref<GameObject>(&root);
}

}  // namespace

uint32_t AmbientCarRayMask() {
    return LayerBit(Layer::kBigDynamic) | LayerBit(Layer::kCharacter) | LayerBit(Layer::kPlayer) |
           LayerBit(Layer::kSimpleStaticObject) | LayerBit(Layer::kComplexStaticObject);
}

void RegisterAmbientCarTemplates() {
    // The four names are registered together, so finding the first stands for all of them.
    if (Templates::Exists(kLooks[0].name)) return;
    for (const Look& look : kLooks) {
        const Color paint = look.paint;
        // The builder holds its own copy of the colour, so it does not depend on the loop variable
        // when it runs.
        Templates::Register(look.name, [paint](GameObject& root) { BuildAmbientCar(root, paint); });
    }
}

}  // namespace content
