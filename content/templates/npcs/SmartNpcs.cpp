/*
 * Builds the controller an NPC uses when it fights or flees, and registers the armed NPCs that
 * carry weapons into it. BuildSmartController assembles one object whose agent, motor, weapon
 * controller and sensors are all wired to a single SmartHumanoidController.
 * RegisterSmartControllers publishes that build under two names, and BuildArmed points an NPC's
 * Smart link at the armed one. What sets one armed NPC apart from another is the row of data in
 * RegisterArmedNpcs: name, colour, faction and kit.
 */
#include "content/templates/npcs/SmartNpcs.h"

#include <string>

#include "content/Layers.h"
#include "content/templates/heroes/Humanoid.h"
#include "content/templates/npcs/NpcKits.h"
#include "content/templates/npcs/Pedestrians.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/smart/NPCWeaponAssistants.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Templates;
using engine::Vec3;

// Used for the navigation agent, so paths keep this much clearance. They have to follow the body's
// capsule if that changes.
constexpr float kAgentRadius = 0.3f;  // m, the NPC capsule's
constexpr float kAgentHeight = 1.8f;
constexpr float kSmashDamage = 30.f;
constexpr float kSmashRange = 4.f;  // m

// Each box reports to the same controller and is told apart only by SensorType, so the position
// passed in must agree with the side. As a trigger it detects overlap without pushing anything.
void Obstacle(GameObject& root, const char* name, Vec3 at, Game::Enemy::HumanoidSensorType side,
              Game::Enemy::SmartHumanoidController* smart) {
    GameObject* g = GameObject::Create(name, &root.transform());
    g->layer = Layer::kCollisionSensor;
    g->transform().SetLocalPosition(at);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetSize({0.5f, 1.f, 0.5f});
    box->SetIsTrigger(true);
    auto* trigger = g->AddComponent<Game::Enemy::SmartHumanoidCollisionTrigger>();
    trigger->SensorType = side;
    trigger->HumanoidController = Ref<Game::Enemy::SmartHumanoidController>(smart);
}

// Gang members, police and thugs: the pedestrian body, their faction, an
// aggressive temper, the armed smart controller and their kit; they do not
// cheer.
void BuildArmed(GameObject& root, engine::Color colour, const char* ragdoll, ::Faction faction, const char* kit) {
    // The civilian build comes first because everything below overrides what it set up; the status
    // component, the NPC component and the controller links must already exist.
    BuildPedestrian(root, colour, ragdoll);
    root.GetComponent<Game::Enemy::HumanoidStatusNPC>()->Faction = faction;
    auto* npc = root.GetComponent<Game::Enemy::HumanoidNPC>();
    npc->SpecificNpcLinks.UsingWeapons = Ref<GameObject>(Templates::Prototype(kit));
    // A zero radius in place of a civilian's is what keeps these NPCs from cheering at the hero.
    npc->findHeroRadius = 0.f;
    npc->SpecificNpcLinks.SmartActionType = Game::Enemy::ActionType::Agressive;
    npc->SpecificNpcLinks.SmartSprintTime = kArmedSprintTime;
    // Only the Smart link is redirected, so an armed NPC still strolls under the same quiet
    // controller as a civilian.
    for (auto& link : npc->Controllers)
        if (link.ControllerType == Game::Enemy::NPCControllerType::Smart)
            link.Controller = Ref<GameObject>(Templates::Prototype(kSmartControllerArmed));
}

}  // namespace

void BuildSmartController(GameObject& root) {
    // The kits are registered before the weapon controller is added, so that the kit templates
    // exist by the time an NPC brings one.
    RegisterNpcKits();
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->radius = kAgentRadius;
    agent->height = kAgentHeight;
    // With both switched off the agent only computes a path and does not write the transform.
    // Otherwise it would compete with the physics motor for the same body.
    agent->updatePosition = agent->updateRotation = false;
    auto* motor = root.AddComponent<Game::Enemy::SmartHumanoidAnimationController>();
    motor->GroundLayerMask = GroundLayerMask();
    motor->ZeroFrictionMaterial = ZeroFrictionMaterial();
    motor->HighFrictionMaterial = HighFrictionMaterial();
    // This function can be called directly, without RegisterSmartControllers, so the wave may not
    // be registered yet. In that case SmashPrefab is left as it was.
    if (Templates::Exists(kNpcSmashWave)) motor->SmashPrefab = Ref<GameObject>(Templates::Prototype(kNpcSmashWave));
    auto* hand = root.AddComponent<Game::Weapons::SmartHumanoidWeaponController>();
    auto* smart = root.AddComponent<Game::Enemy::SmartHumanoidController>();
    // The controller is added last of the group so that the components it links to already exist.
    smart->NavMeshAgent = Ref<engine::NavMeshAgent>(agent);
    smart->AnimationController = Ref<Game::Enemy::SmartHumanoidAnimationController>(motor);
    smart->WeaponController = Ref<Game::Weapons::SmartHumanoidWeaponController>(hand);

    // The wide sphere sits on its own child, which keeps its trigger and its layer apart from the
    // root's.
    GameObject* sensor = GameObject::Create("NPCSensor", &root.transform());
    sensor->layer = Layer::kCollisionSensor;
    auto* sphere = sensor->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(kNpcSensorRadius);
    sphere->SetIsTrigger(true);
    sensor->AddComponent<Game::Enemy::NPCSensor>()->SmartNpcController = Ref<Game::Enemy::SmartHumanoidController>(smart);
    using Side = Game::Enemy::HumanoidSensorType;
    // Each box is 0.5 m wide and deep, so the front one spans 0.45 to 0.95 m ahead, clear of the
    // 0.3 m body radius. The side boxes start at 0.3 m, right at the body's edge, and lean forward
    // by 0.3 m. All span heights of 0.5 to 1.5 m.
    Obstacle(root, "FrontSensor", {0.f, 1.f, 0.7f}, Side::Front, smart);
    Obstacle(root, "RightSensor", {0.55f, 1.f, 0.3f}, Side::Right, smart);
    Obstacle(root, "LeftSensor", {-0.55f, 1.f, 0.3f}, Side::Left, smart);

    // Unlike the sensors, this one is on the character layer. Its capsule stands from 0 to 2 m and
    // is twice as wide as the agent, which gives aiming a more generous target than the body.
    GameObject* aim = GameObject::Create("AutoAimTrigger", &root.transform());
    aim->layer = Layer::kCharacter;
    auto* capsule = aim->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.6f);
    capsule->SetHeight(2.f);
    capsule->SetCenter({0.f, 1.f, 0.f});
    capsule->SetIsTrigger(true);
    smart->AutoAimTrigger = Ref<engine::Collider>(capsule);
}

void RegisterSmartControllers() {
    // These two calls precede the check and so run every time; the check covers only the three
    // templates below.
    Game::Enemy::ForceGetOutReset::Register();
    Game::Enemy::RegisterNPCWeaponAssistants();
    if (Templates::Exists(kSmartControllerArmed)) return;
    Templates::Register(kNpcSmashWave, [](GameObject& root) {
        auto* e = root.AddComponent<Game::Weapons::Explosion>();
        e->MaxDamage = kSmashDamage;
        e->ExplosionRange = kSmashRange;
    });
    // Both names share one builder, so the controllers are alike when built. The weapons come from
    // the NPC's UsingWeapons link and not from this choice.
    Templates::Register(kSmartController, [](GameObject& root) { BuildSmartController(root); });
    Templates::Register(kSmartControllerArmed, [](GameObject& root) { BuildSmartController(root); });
}

void RegisterArmedNpcs() {
    RegisterNpcShared();
    // One name stands for all four NPCs, which are registered together or not at all.
    if (Templates::Exists(kGangMember)) return;
    struct Kind {
        const char* name;
        engine::Color colour;
        ::Faction faction;
        const char* kit;
    };
    // The rows live in a temporary list that ends with the loop, so the callback copies the row
    // and the ragdoll name. The pointers inside a row remain good because they refer to constants.
    // Both thugs belong to the Gang faction and differ from gang members in kit and colour.
    for (const Kind& k : {Kind{kGangMember, {0.55f, 0.1f, 0.6f, 1.f}, ::Faction::Gang, kGangKit},
                          Kind{kPoliceman, {0.1f, 0.15f, 0.45f, 1.f}, ::Faction::Police, kPoliceKit},
                          Kind{kThugWithBat, {0.35f, 0.3f, 0.25f, 1.f}, ::Faction::Gang, kThugBatKit},
                          Kind{kThugWithBlades, {0.6f, 0.25f, 0.15f, 1.f}, ::Faction::Gang, kThugBladesKit}}) {
        const std::string ragdoll = std::string(k.name) + "Ragdoll";
        RegisterRagdoll(ragdoll.c_str(), k.colour);
        Templates::Register(k.name, [k, ragdoll](GameObject& root) {
            BuildArmed(root, k.colour, ragdoll.c_str(), k.faction, k.kit);
        });
    }
}

}  // namespace content
