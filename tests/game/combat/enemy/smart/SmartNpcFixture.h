// Smart NPCs for the smart-behaviour tests: the NPC fixture's humanoids with
// a smart controller carrying a navigation agent and the motor, and a weapon
// kit with a fist (and, for the armed kind, a loaded pistol), on a ground plane
// with a navigation mesh baked over it.
#pragma once

#include "engine/math/Geometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "tests/game/combat/enemy/NpcFixture.h"

namespace smarttest {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Enemy::ActionState;
using Game::Enemy::ActionType;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::NPCControllerType;
using Game::Enemy::SmartHumanoidController;

// Registers templates for smart NPCs and gives tests a fixture that spawns them on a baked
// navigation mesh. Each kind joins an NPC built by the basic fixture with a controller prototype
// and a weapon kit prototype. RegisterSmartTemplates ties these together, and SmartNpcTest calls
// it before baking. Smartened then takes an NPC from the pool, sets its temper and raises an
// alarm, which is what brings the smart controller in.
inline constexpr const char* kFistController = "SmartTestFist";
inline constexpr const char* kArmedController = "SmartTestArmed";
inline constexpr const char* kFistNpc = "SmartTestFistNpc";
inline constexpr const char* kArmedNpc = "SmartTestArmedNpc";

inline constexpr const char* kFistKit = "SmartTestFistKit";
inline constexpr const char* kArmedKit = "SmartTestArmedKit";

inline void BuildController(GameObject& root) {
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->radius = 0.3f;
    agent->height = 1.8f;
    auto* motor = root.AddComponent<Game::Enemy::SmartHumanoidAnimationController>();
    // Only layer 0 counts as ground for the motor.
    motor->GroundLayerMask = 1u << 0;
    // The names let a test tell which of the two materials is on the body.
    motor->ZeroFrictionMaterial.name = "ZeroFriction";
    motor->ZeroFrictionMaterial.dynamicFriction = motor->ZeroFrictionMaterial.staticFriction = 0.f;
    motor->HighFrictionMaterial.name = "HighFriction";
    motor->HighFrictionMaterial.dynamicFriction = motor->HighFrictionMaterial.staticFriction = 1.f;
    auto* c = root.AddComponent<SmartHumanoidController>();
    // The controller reaches the motor and the agent through these references, so both are added
    // to the root before it.
    c->AnimationController = Ref<Game::Enemy::SmartHumanoidAnimationController>(motor);
    c->NavMeshAgent = Ref<engine::NavMeshAgent>(agent);
}

// A kit with a fist in the right hand and, armed, a pistol with 24 rounds in reserve.
inline void BuildKit(GameObject& root, bool pistol) {
    auto* kit = root.AddComponent<Game::Enemy::WeaponForSmartHumanoidNPC>();
    GameObject* right = GameObject::Create("RightHand", &root.transform());
    GameObject* left = GameObject::Create("LeftHand", &root.transform());
    kit->RightHandWeaponPlaceholder = Ref<engine::Transform>(&right->transform());
    kit->LeftHandWeaponPlaceholder = Ref<engine::Transform>(&left->transform());
    GameObject* fist = GameObject::Create("Fist", &right->transform());
    auto* melee = fist->AddComponent<Game::Weapons::MeleeWeapon>();
    melee->Archetype = Game::Weapons::WeaponArchetype::Melee;
    // Both kinds carry the fist, so an armed NPC has a melee weapon beside its pistol.
    if (!pistol) return;
    GameObject* gun = GameObject::Create("Pistol", &right->transform());
    auto* ranged = gun->AddComponent<Game::Weapons::RangedWeapon>();
    ranged->Archetype = Game::Weapons::WeaponArchetype::Ranged;
    // Only the reserve is set here; a test that needs a certain number of rounds in the cartridge
    // sets it itself.
    ranged->AmmoOutOfCartridgeCount = 24;
}

inline void RegisterSmartTemplates() {
    npctest::RegisterNpcTemplates();
    // One name stands for the whole set, since all the templates are registered together in a
    // single call.
    if (engine::Templates::Exists(kFistNpc)) return;
    engine::Templates::Register(kFistController, [](GameObject& r) { BuildController(r); });
    engine::Templates::Register(kArmedController, [](GameObject& r) { BuildController(r); });
    engine::Templates::Register(kFistKit, [](GameObject& r) { BuildKit(r, false); });
    engine::Templates::Register(kArmedKit, [](GameObject& r) { BuildKit(r, true); });
    struct Kind {
        const char *npc, *controller, *kit;
    };
    // The builder copies the Kind because it may run long after this loop, when the loop variable
    // is gone.
    for (Kind k : {Kind{kFistNpc, kFistController, kFistKit}, Kind{kArmedNpc, kArmedController, kArmedKit}})
        engine::Templates::Register(k.npc, [k](GameObject& r) {
            npctest::BuildNpc(r, true);
            auto* npc = r.GetComponent<HumanoidNPC>();
            // The prototypes are looked up when an NPC is built, not when its template is
            // registered.
            npc->SpecificNpcLinks.UsingWeapons = Ref<GameObject>(engine::Templates::Prototype(k.kit));
            for (auto& link : npc->Controllers)
                if (link.ControllerType == NPCControllerType::Smart)
                    link.Controller = Ref<GameObject>(engine::Templates::Prototype(k.controller));
        });
}

class SmartNpcTest : public npctest::NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        RegisterSmartTemplates();
        // The bake reads the colliders present at this moment, so the base SetUp has to come
        // first. Walls that tests create later are not part of this mesh, and NPCs meet them only
        // through physics or their triggers.
        ASSERT_TRUE(engine::NavMesh::BakeFromPhysics(engine::kAllLayers, engine::Bounds({0, 0, 0}, {200, 10, 200})));
    }
    // An NPC of `temper` at `at` (fist or armed), made smart by an alarm of `disturber`.
    SmartHumanoidController* Smartened(HumanoidNPC*& npc, Vec3 at, ActionType temper,
                                       Game::Character::HitEntity* disturber, const char* kind = kFistNpc) {
        // The NPC is handed back through the reference, and both it and the result may be null, so
        // callers assert before using them.
        npc = Take(at, kind);
        if (!npc) return nullptr;
        // The temper is set before the alarm, so the smart controller already finds it when it
        // takes over.
        npc->SpecificNpcLinks.SmartActionType = temper;
        npc->OnAlarm(disturber);
        return Smart(npc);
    }
};

}  // namespace smarttest
