/*
 * Registers the people who sit in cars: a seat hit target, controllers, a traffic driver, an
 * autopilot and two outfits, civilian and gangster. Each outfit yields a model, a full NPC and a
 * dummy driver that refers to both, so the figure in the seat and the one on foot look alike.
 * Templates point at one another through names, and the shared ones are registered before the
 * outfits that use them.
 */
#include "content/templates/vehicles/CarDrivers.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "content/templates/npcs/NpcKits.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/traffic/TrafficDriver.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::HumanBone;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using T = CarDriverTuning;

namespace {

// The name goes into material and template names, so it has to differ between outfits; the faction
// also picks the NPC's name and weapon kit.
struct Outfit {
    const char* name;
    Color shirt, trousers;
    ::Faction faction;
};

const Color kSkin{0.85f, 0.65f, 0.5f, 1.f};
const Outfit kCivilian{"Civilian", {0.2f, 0.45f, 0.85f, 1.f}, {0.25f, 0.25f, 0.3f, 1.f}, ::Faction::Civilian};
const Outfit kGangster{"Gangster", {0.8f, 0.15f, 0.15f, 1.f}, {0.1f, 0.1f, 0.1f, 1.f}, ::Faction::Gang};

std::shared_ptr<engine::Material> Paint(const std::string& name, Color c) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(c);
    return m;
}

// A block hanging from `bone` (down its length unless `up`).
void Block(Transform* bone, Vec3 size, Vec3 offset, const std::shared_ptr<engine::Material>& m) {
    // A bone the skeleton lacks just goes without its block.
    if (!bone) return;
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, bone);
    g->name = "Look";
    // The offset is to the block's centre. An upper arm 0.28 m long sits at -0.14, so its top
    // meets the joint and it turns with the bone like a limb.
    g->transform().SetLocalPosition(offset);
    g->transform().SetLocalScale(size);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
}

// The plain skeleton under `root` with coloured blocks on its bones.
void Body(GameObject& root, const Outfit& o) {
    // The skeleton becomes a component of `root` itself, which is where BuildNpc later looks for
    // it.
    engine::Skeleton& s = engine::Skeleton::BuildHumanoid(root.transform(), engine::SkeletonNaming::Plain());
    auto shirt = Paint(std::string("Driver") + o.name + "Shirt", o.shirt);
    auto trousers = Paint(std::string("Driver") + o.name + "Trousers", o.trousers);
    auto skin = Paint("DriverSkin", kSkin);
    Block(s.Bone(HumanBone::Hips), {0.34f, 0.18f, 0.2f}, {0.f, 0.f, 0.f}, trousers);
    Block(s.Bone(HumanBone::Chest), {0.38f, 0.36f, 0.22f}, {0.f, 0.1f, 0.f}, shirt);
    Block(s.Bone(HumanBone::Head), {0.2f, 0.24f, 0.22f}, {0.f, 0.1f, 0.f}, skin);
    for (HumanBone arm : {HumanBone::LeftUpperArm, HumanBone::RightUpperArm})
        Block(s.Bone(arm), {0.1f, 0.28f, 0.1f}, {0.f, -0.14f, 0.f}, shirt);
    for (HumanBone forearm : {HumanBone::LeftLowerArm, HumanBone::RightLowerArm})
        Block(s.Bone(forearm), {0.09f, 0.26f, 0.09f}, {0.f, -0.13f, 0.f}, skin);
    for (HumanBone thigh : {HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg})
        Block(s.Bone(thigh), {0.15f, 0.45f, 0.15f}, {0.f, -0.22f, 0.f}, trousers);
    for (HumanBone shin : {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg})
        Block(s.Bone(shin), {0.12f, 0.42f, 0.12f}, {0.f, -0.21f, 0.f}, trousers);
}

std::string ModelName(const Outfit& o) { return std::string("DriverModel") + o.name; }
// The civilian takes the bare name: "DriverNPC" against "DriverNPCGangster". ModelName adds the
// outfit's name for both.
std::string NpcName(const Outfit& o) { return std::string("DriverNPC") + (o.faction == ::Faction::Civilian ? "" : o.name); }

// Builds the walking figure with its root at the feet: body and capsule, then status and NPC, then
// the model whose skeleton supplies the hands.
void BuildNpc(GameObject& root, const Outfit& o) {
    root.layer = Layer::kCharacter;
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(70.f);
    // Without this the upright capsule would tip over at the first push; physics may move the
    // figure but not turn it.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    // Half the 1.8 m height, which puts the capsule's lower end at the root's origin.
    capsule->SetCenter({0.f, 0.9f, 0.f});
    auto* status = root.AddComponent<Game::Enemy::HumanoidStatusNPC>();
    status->Health.Setup(T::kHealth, T::kHealth);
    status->Faction = o.faction;
    status->Defence.Init(Game::Character::HitEntity::kDefenceCapacity);
    status->Defence.SetValue(Game::Character::DamageType::Bullet, T::kBulletDefence);
    auto* npc = root.AddComponent<Game::Enemy::BaseNPC>();
    // Status and NPC refer to each other, so both components have to exist before either link is
    // made.
    npc->StatusNpc = Ref<Game::Enemy::BaseStatusNPC>(status);
    status->BaseNPC = Ref<Game::Enemy::BaseNPC>(npc);
    npc->NPCRigidbody = Ref<engine::Rigidbody>(rb);
    npc->SpecificNpcLinks.ModelColliders.emplace_back(capsule);
    // The quiet type has its entry in the controller list below; dropping that entry would leave
    // this choice without a prototype.
    npc->QuietControllerType = Game::Enemy::NPCControllerType::Pedestrian;
    npc->Controllers.push_back({Game::Enemy::NPCControllerType::Smart,
                                Ref<GameObject>(engine::Templates::Prototype(kDriverSmartControllerTemplate))});
    npc->Controllers.push_back({Game::Enemy::NPCControllerType::Pedestrian,
                                Ref<GameObject>(engine::Templates::Prototype(kDriverPedestrianControllerTemplate))});
    GameObject* model = GameObject::Create("Model", &root.transform());
    Body(*model, o);
    npc->RootModel = Ref<GameObject>(model);
    // Pulled out and turned smart, a driver fights with its kind's kit.
    const engine::Skeleton* skeleton = model->GetComponent<engine::Skeleton>();
    // Body has to have run on the model by now, because the hands come from the skeleton it
    // builds.
    npc->SpecificNpcLinks.RightHand = Ref<engine::Transform>(skeleton->Bone(HumanBone::RightHand));
    npc->SpecificNpcLinks.LeftHand = Ref<engine::Transform>(skeleton->Bone(HumanBone::LeftHand));
    // Only the gang faction gets the gang kit; any other faction falls to fists, including one
    // added later.
    npc->SpecificNpcLinks.UsingWeapons =
        Ref<GameObject>(engine::Templates::Prototype(o.faction == ::Faction::Gang ? kGangKit : kFistsKit));
    GameObject* water = GameObject::Create("WaterSensor", &root.transform());
    water->layer = Layer::kCharacter;
    auto* sphere = water->AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(0.2f);
    // The 0.2 m sphere spans 0.8 to 1.2 m above the feet, so shallow water passes beneath it.
    sphere->SetCenter({0.f, 1.f, 0.f});
    npc->WaterSensor = Ref<Game::Character::WaterSensor>(water->AddComponent<Game::Character::WaterSensor>());
}

// The builders capture the outfit by value, so they keep working after this call returns. The
// dummy's builder asks for the model and NPC by the names registered just before it.
void RegisterOutfit(const Outfit& o, const char* dummyName) {
    engine::Templates::Register(ModelName(o), [o](GameObject& root) { Body(root, o); });
    engine::Templates::Register(NpcName(o), [o](GameObject& root) { BuildNpc(root, o); });
    engine::Templates::Register(dummyName, [o](GameObject& root) {
        auto* d = root.AddComponent<Game::Vehicle::DummyDriver>();
        d->DriverModel = Ref<GameObject>(engine::Templates::Prototype(ModelName(o)));
        d->DriverNPC = Ref<GameObject>(engine::Templates::Prototype(NpcName(o)));
        // Both outfits share one seat template, since the hit target does not depend on looks.
        d->DriverVehStatusPrefab = Ref<GameObject>(engine::Templates::Prototype(kDriverSeatTemplate));
    });
}

}  // namespace

void RegisterCarDriverTemplates() {
    // The civilian dummy is registered near the end, so finding it means the shared templates
    // before it were registered too.
    if (engine::Templates::Exists(kDummyDriverTemplate)) return;
    engine::Templates::Register(kDriverSeatTemplate, [](GameObject& root) {
        root.layer = Layer::kCharacter;  // where a bullet through the glass looks for the driver
        root.AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.6f, 0.4f});
        root.AddComponent<Game::Combat::DriverStatus>();
    });
    // The smart controllers and kits are registered ahead of the driver templates that build on
    // them.
    RegisterSmartControllers();
    RegisterNpcKits();
    engine::Templates::Register(kDriverSmartControllerTemplate, [](GameObject& root) { BuildSmartController(root); });
    engine::Templates::Register(kDriverPedestrianControllerTemplate, [](GameObject& root) {
        root.AddComponent<Game::Enemy::PedestrianHumanoidController>();
    });
    engine::Templates::Register(kTrafficDriverTemplate, [](GameObject& root) {
        // The trigger ahead of the car that the driver's block timer listens on:
        // as wide as a car body, so it covers the lane the car takes without
        // reaching into the next one.
        auto* trigger = root.AddComponent<engine::BoxCollider>();
        trigger->SetIsTrigger(true);
        // The width follows the city car's tuning, so a wider body widens the trigger with it.
        trigger->SetSize({CarTuning::kWidth, 1.f, 2.f});
        root.AddComponent<Game::Traffic::TrafficDriver>();
    });
    engine::Templates::Register(kPoliceAutopilotTemplate,
                                [](GameObject& root) { root.AddComponent<Game::Vehicle::Autopilot>(); });
    // The dummy's template name is passed in and not derived from the outfit, so cars ask for a
    // driver by these two constants.
    RegisterOutfit(kCivilian, kDummyDriverTemplate);
    RegisterOutfit(kGangster, kDummyDriverGangsterTemplate);
}

}  // namespace content
