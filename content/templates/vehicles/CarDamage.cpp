/*
 * Builds the smoke, wreck and explosion templates, attaches them to a car's status, and poses the
 * two driver skeletons of a door part. RegisterCarDamageTemplates stores the builders by name, and
 * AddCarDamage fetches their prototypes by the same names, so registration belongs first. The
 * status receives only references and settings here; nothing is spawned or played. AddSeatPoses is
 * separate from the damage side and uses just the skeleton helpers.
 */
#include "content/templates/vehicles/CarDamage.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/combat/effects/Explosion.h"
#include "game/vehicles/car/DestroyedCar.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::HumanBone;
using engine::MinMaxCurve;
using engine::MinMaxGradient;
using engine::Quat;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using Game::Vehicle::VehicleStatus;
using S = CarTuning;
using D = CarDamageTuning;

namespace {

constexpr float kWheelRadius = 0.33f;  // m, the wreck's loose wheels
constexpr float kWheelMass = 1.f;      // kg

std::shared_ptr<engine::Material> Paint(const std::string& name, Color c) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(c);
    return m;
}

GameObject& Box(const char* name, Transform& parent, Vec3 at, Vec3 size, const std::shared_ptr<engine::Material>& m) {
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &parent);
    g->name = name;
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    return *g;
}

// Size, speed and life are upper ends; Plume derives the lower ends from them, so one number sets
// each range.
struct PlumeLook {
    Color from, to;
    float rate;  // particles per second
    float size;  // m
    float speed; // m/s
    float life;  // s
};

// A looping plume rising from its object, played by the status.
engine::ParticleSystem& Plume(GameObject& g, const PlumeLook& look) {
    // Overwrites the object's own rotation, so it needs an object that nothing else turns.
    auto* ps = g.AddComponent<engine::ParticleSystem>();
    g.transform().SetLocalRotation(Quat::Euler(-90.f, 0.f, 0.f));  // the cone points up
    ps->main.playOnAwake = false;
    ps->main.loop = true;
    // Low smoke, with a life of 2 s, a speed of 1.2 and a size of 0.5, gives 1.4 to 2 s, 0.72 to
    // 1.2 m/s and 0.3 to 0.5 m.
    ps->main.startLifetime = MinMaxCurve(look.life * 0.7f, look.life);
    ps->main.startSpeed = MinMaxCurve(look.speed * 0.6f, look.speed);
    ps->main.startSize = MinMaxCurve(look.size * 0.6f, look.size);
    ps->main.startColor = MinMaxGradient(look.from, look.to);
    // Puffs already released stay where they are in the world, so a moving car leaves a trail
    // instead of dragging its smoke along.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // Rate and life together set how dense the plume is: 8 a second living at most 2 s keeps no
    // more than about 16 puffs in the air.
    ps->emission.rateOverTime = look.rate;
    ps->shape.angle = 15.f;
    ps->shape.radius = 0.25f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 0.6f;
    ps->sizeOverLifetime.end = 2.f;
    ps->colorOverLifetime.enabled = true;
    // White at both ends leaves the start colours' hue alone; only the alpha runs down to zero, so
    // puffs fade out instead of vanishing at once.
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color(1.f, 1.f, 1.f, 0.f);
    return *ps;
}

// The status puts the smoke's root at the point unturned: the plumes are
// children turned to rise.
void BuildSmoke(GameObject& root, const PlumeLook& look, bool flames) {
    Plume(*GameObject::Create("Smoke", &root.transform()), look);
    if (!flames) return;
    GameObject* fire = GameObject::Create("Flames", &root.transform());
    // The flames use one fixed look, livelier and shorter lived than the smoke: 40 a second, gone
    // within 0.6 s.
    Plume(*fire, {Color(1.f, 0.85f, 0.2f, 1.f), Color(1.f, 0.3f, 0.05f, 1.f), 40.f, 0.5f, 1.2f, 0.6f});
}

// The wheels are bodies of their own under the wreck's root, and DestroyedCar gets them sorted by
// side so that it can push each group its own way.
void BuildWreck(GameObject& root) {
    root.layer = Layer::kBigDynamic;
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(D::kWreckMass);
    auto* box = root.AddComponent<engine::BoxCollider>();
    // Narrower than the drawn shell to make room for the wheels. A wheel's sphere reaches in to
    // half the width less 0.28 m and the box ends at half the width less 0.3 m, so a gap of 0.02 m
    // keeps them from starting in overlap.
    box->SetSize({S::kWidth - 0.6f, S::kHeight, S::kLength});
    auto charred = Paint("WreckCharred", Color(0.09f, 0.08f, 0.08f, 1.f));
    auto rust = Paint("WreckRust", Color(0.32f, 0.17f, 0.09f, 1.f));
    Box("Shell", root.transform(), {}, {S::kWidth, S::kHeight, S::kLength}, charred);
    Box("Cabin", root.transform(), {0.f, S::kHeight * 0.5f + 0.2f, -0.15f}, {S::kWidth - 0.2f, 0.4f, 2.f}, rust);
    auto* wreck = root.AddComponent<Game::Vehicle::DestroyedCar>();
    // On a 1 kg wheel, 300 N held for one step of 0.02 s would give 6 m/s, so this strength and
    // kWheelMass have to be tuned together.
    wreck->WheelPushStrength = D::kWheelPushStrength;
    auto tyre = Paint("WreckTyre", Color(0.05f, 0.05f, 0.05f, 1.f));
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        // Even indices are left and the first two are front, matching the order of the names; the
        // same flag picks the wheel's side and its list.
        const bool left = i % 2 == 0;
        GameObject* w = GameObject::Create(names[i], &root.transform());
        w->layer = Layer::kBigDynamic;
        w->transform().SetLocalPosition(
            {(left ? -0.5f : 0.5f) * (S::kWidth + 0.1f), -S::kHeight * 0.4f, (i < 2 ? 0.5f : -0.5f) * S::kWheelBase});
        auto* rb = w->AddComponent<engine::Rigidbody>();
        rb->SetMass(kWheelMass);
        w->AddComponent<engine::SphereCollider>()->SetRadius(kWheelRadius);
        GameObject* mesh = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, &w->transform());
        mesh->name = "Tyre";
        mesh->transform().SetLocalRotation(Quat::Euler(0.f, 0.f, 90.f));
        mesh->transform().SetLocalScale({2.f * kWheelRadius, 0.12f, 2.f * kWheelRadius});
        mesh->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(tyre);
        (left ? wreck->LeftWheels : wreck->RightWheels).emplace_back(rb);
    }
}

void BuildExplosion(GameObject& root) {
    auto* explosion = root.AddComponent<Game::Weapons::Explosion>();
    // The burst's particles live at most 1.2 s, so the 2.5 s burst time outlasts the drawn part. A
    // longer particle life has to stay inside it.
    explosion->BurstTime = D::kExplosionBurstTime;
    explosion->ExplosionRange = 5.f;  // m
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    // Neither the particles nor the sound starts on waking, so the object can exist without going
    // off.
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = MinMaxCurve(0.6f, 1.2f);
    ps->main.startSpeed = MinMaxCurve(4.f, 9.f);
    ps->main.startSize = MinMaxCurve(0.8f, 1.8f);
    ps->main.startColor = MinMaxGradient(Color(1.f, 0.9f, 0.3f, 1.f), Color(1.f, 0.35f, 0.05f, 1.f));
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    // With a zero rate this burst is the only emission: 80 particles at time zero.
    ps->emission.bursts = {{0.f, 80}};
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.8f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.end = Color(0.2f, 0.2f, 0.2f, 0.f);
    auto* sound = root.AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    sound->spatialBlend = 1.f;
    sound->SetClip(engine::AudioClips::Load("Audio/explosion"));
}

// Follows the path that the plain naming gives the bone, starting from `point`, so it finds bones
// only after BuildHumanoid has run there with the same naming.
Transform* Bone(Transform& point, HumanBone role) {
    return point.Find(engine::Skeleton::PathFor(role, engine::SkeletonNaming::Plain()));
}

// Sets the rotation outright and adds nothing to an earlier one, so a second call for a bone
// replaces the first. A bone that is not found is left out quietly.
void Turn(Transform& point, HumanBone role, Vec3 euler) {
    if (Transform* b = Bone(point, role)) b->SetLocalRotation(Quat::Euler(euler));
}

// Sitting: thighs forward, shins down, hands forward on the wheel; slumped:
// the same legs, the body fallen forward on the wheel, the head to the side.
void Pose(Transform& point, bool dead) {
    engine::Skeleton::BuildHumanoid(point, engine::SkeletonNaming::Plain());
    // Subtracts the hips' rest height so that the hips, not the feet, land at seat height. With
    // hips 1 m up at rest, the point would go to 0.15 - 1 = -0.85 m.
    point.SetLocalPosition({-0.4f, D::kSeatHeight - engine::Skeleton::RestOffset(HumanBone::Hips).y, 0.1f});
    for (HumanBone thigh : {HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg}) Turn(point, thigh, {-85.f, 0.f, 0.f});
    // Bone turns add up down the chain: the shin's 80 degrees on the thigh's -85 leaves it 5
    // degrees from upright.
    for (HumanBone shin : {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg}) Turn(point, shin, {80.f, 0.f, 0.f});
    for (HumanBone arm : {HumanBone::LeftUpperArm, HumanBone::RightUpperArm}) Turn(point, arm, {-60.f, 0.f, 0.f});
    for (HumanBone forearm : {HumanBone::LeftLowerArm, HumanBone::RightLowerArm})
        Turn(point, forearm, {-25.f, 0.f, 0.f});
    if (!dead) return;
    // The dead pose is laid over the seated one. Only the trunk, head and upper arms are set
    // again; the legs and forearms keep the turns above.
    Turn(point, HumanBone::Spine, {35.f, 0.f, 0.f});
    Turn(point, HumanBone::Chest, {15.f, 0.f, 0.f});
    Turn(point, HumanBone::Head, {20.f, 0.f, 35.f});
    // Replaces the -60 degrees set above, letting the arms drop from the wheel.
    for (HumanBone arm : {HumanBone::LeftUpperArm, HumanBone::RightUpperArm}) Turn(point, arm, {-10.f, 0.f, 0.f});
}

}  // namespace

void RegisterCarDamageTemplates() {
    // The wreck's name stands for all five templates, since they are registered together.
    if (engine::Templates::Exists(kCarWreckTemplate)) return;
    engine::Templates::Register(kCarSmokeLowTemplate, [](GameObject& g) {
        BuildSmoke(g, {Color(0.85f, 0.85f, 0.85f, 0.5f), Color(0.7f, 0.7f, 0.7f, 0.4f), 8.f, 0.5f, 1.2f, 2.f}, false);
    });
    engine::Templates::Register(kCarSmokeMediumTemplate, [](GameObject& g) {
        BuildSmoke(g, {Color(0.45f, 0.45f, 0.45f, 0.7f), Color(0.3f, 0.3f, 0.3f, 0.6f), 16.f, 0.8f, 1.6f, 2.5f}, false);
    });
    engine::Templates::Register(kCarSmokeCriticalTemplate, [](GameObject& g) {
        BuildSmoke(g, {Color(0.1f, 0.1f, 0.1f, 0.9f), Color(0.2f, 0.18f, 0.16f, 0.8f), 24.f, 1.1f, 2.f, 3.f}, true);
    });
    engine::Templates::Register(kCarWreckTemplate, BuildWreck);
    engine::Templates::Register(kCarExplosionTemplate, BuildExplosion);
}

void AddCarDamage(GameObject& carRoot) {
    Transform* statusT = carRoot.transform().Find("Status");
    auto* status = statusT ? statusT->gameObject().GetComponent<VehicleStatus>() : nullptr;
    if (!status) {
        // A car without a status is still usable, so this warns and leaves it as it was.
        engine::Log::Warning("{}: no Status child: the car takes no damage look", carRoot.name);
        return;
    }
    GameObject* point = GameObject::Create("SmokePoint", statusT);
    point->transform().SetLocalPosition({0.f, S::kHeight * 0.5f, S::kLength * 0.35f});  // over the bonnet
    status->SmokePoint = Ref<GameObject>(point);
    const std::pair<VehicleStatus::SmokeState, const char*> smokes[] = {
        {VehicleStatus::SmokeState::Low, kCarSmokeLowTemplate},
        {VehicleStatus::SmokeState::Medium, kCarSmokeMediumTemplate},
        {VehicleStatus::SmokeState::Critical, kCarSmokeCriticalTemplate}};
    // Each state is stored beside its own prototype, so the pairing rests on this table and not on
    // the order of the list.
    for (const auto& [state, name] : smokes)
        status->CarSmokes.push_back({state, Ref<GameObject>(engine::Templates::Prototype(name))});
    status->DestroyReplace = Ref<GameObject>(engine::Templates::Prototype(kCarWreckTemplate));
    status->Explosion = Ref<GameObject>(engine::Templates::Prototype(kCarExplosionTemplate));
    status->DestroyOffset = {0.f, D::kDestroyOffsetY, 0.f};
    status->ReplacementDestroyTime = D::kReplacementDestroyTime;
    status->IsArmored = false;
}

void AddSeatPoses(GameObject& partRoot, Game::Vehicle::CarSpecific& part) {
    Transform* seated = partRoot.transform().Find("Skeleton");
    Transform* slumped = partRoot.transform().Find("SkeletonDead");
    // Both points are checked before either is posed, so a part with one missing is left
    // untouched.
    if (!seated || !slumped) {
        engine::Log::Warning("{}: no Skeleton or SkeletonDead point for the driver poses", partRoot.name);
        return;
    }
    Pose(*seated, false);
    Pose(*slumped, true);
    part.Skeleton = Ref<Transform>(seated);
    part.SkeletonDead = Ref<Transform>(slumped);
    // The seat's hit target over the hips, facing forward.
    part.DriverStatusPosition = {0.f, 0.15f, 0.f};
    part.DriverStatusRotation = {0.f, 0.f, 0.f};
}

}  // namespace content
