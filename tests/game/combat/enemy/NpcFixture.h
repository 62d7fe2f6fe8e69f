// Humanoid NPCs on real bodies for the NPC tests: a pooled NPC (rigid body,
// capsule, rigged model, status, voice, an animator with the NPC's flags)
// with quiet and smart controller links, its pooled ragdoll built on the
// same rig names, and the wake-up; a ground plane to stand and fall on.
#pragma once

#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/enemy/SimpleHumanoidController.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/enemy/TalkingObject.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/Headless.h"

namespace npctest {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::HumanoidStatusNPC;
using Game::Enemy::NPCControllerType;

// These names are the keys under which templates are registered and pooled. Tests pass them to
// Take, and the builders below use them to link one template to another.
inline constexpr const char* kNpc = "TestNpc";
inline constexpr const char* kNpcWithoutSmart = "TestNpcWithoutSmart";
inline constexpr const char* kSimple = "TestNpcSimple";
inline constexpr const char* kSmart = "TestNpcSmart";
inline constexpr const char* kRagdoll = "TestNpcRagdoll";
inline constexpr const char* kWakeUp = "TestNpcWakeUp";
inline constexpr const char* kChestSensor = "TestNpcChestSensor";
// SetUp binds these two layer numbers to their names. The ragdoll is built on kSmallDynamic, and
// the contact test marks its vehicle with kBigDynamic.
inline constexpr int kBigDynamic = 14;
inline constexpr int kSmallDynamic = 12;
inline constexpr float kGetUpLength = 1.f;  // s, both get-ups

// Parsed once and shared by all NPCs. It has one state and no transitions, so the flags a
// controller sets stay readable through GetBool and no animation interferes. A flag that a new
// test reads must be added to the parameters here.
inline std::shared_ptr<const engine::AnimatorController> NpcFlags() {
    static auto c = engine::AnimatorController::Parse(
        R"({"parameters":[{"name":"Walk","type":"bool"},{"name":"Cheer","type":"bool"},{"name":"BiCycle","type":"bool"},
                          {"name":"GetUpFromBack","type":"bool"},{"name":"GetUpFromChest","type":"bool"}],
            "layers":[{"name":"Base Layer","defaultState":"Idle","states":[{"name":"Idle"}]}]})",
        "npc test");
    return c;
}

// Assembles by hand what a finished NPC object would carry, including its references. It asks for
// the prototypes of the ragdoll, the wake-up and the controllers, so those templates must be
// registered before this runs.
inline void BuildNpc(GameObject& root, bool smart) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    // Half of the 1.8 height puts the capsule from y = 0 to y = 1.8, so the root sits at the feet
    // and NPCs can be placed directly on the ground.
    capsule->SetCenter({0.f, 0.9f, 0.f});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    GameObject* model = GameObject::Create("Model", &root.transform());
    engine::Skeleton& skeleton = engine::Skeleton::BuildHumanoid(model->transform());
    auto* anim = root.AddComponent<engine::Animator>();
    anim->SetController(NpcFlags());
    auto* status = root.AddComponent<HumanoidStatusNPC>();
    // Civilian is the faction the default relation table describes; tests wanting other tempers
    // change it after Take.
    status->Faction = Faction::Civilian;
    status->Ragdoll = Ref<GameObject>(engine::Templates::Prototype(kRagdoll));
    status->RagdollWakeUper = Ref<GameObject>(engine::Templates::Prototype(kWakeUp));
    auto* npc = root.AddComponent<HumanoidNPC>();
    npc->NPCRigidbody = Ref<engine::Rigidbody>(body);
    npc->NPCAnimator = Ref<engine::Animator>(anim);
    npc->RootModel = Ref<GameObject>(model);
    npc->SpecificNpcLinks.RightHand = Ref<engine::Transform>(skeleton.Bone(engine::HumanBone::RightHand));
    npc->SpecificNpcLinks.LeftHand = Ref<engine::Transform>(skeleton.Bone(engine::HumanBone::LeftHand));
    // Must name a kind present in Controllers, since this is the one the NPC starts with and the
    // tests expect a controller right after Take.
    npc->QuietControllerType = NPCControllerType::Simple;
    // Kept first in the list: the rider test replaces front() to swap in its own quiet controller.
    npc->Controllers.push_back({NPCControllerType::Simple, Ref<GameObject>(engine::Templates::Prototype(kSimple))});
    // Leaving this link out is what makes the NPC for the failed switch; everything else stays the
    // same, so the two kinds can be compared.
    if (smart)
        npc->Controllers.push_back({NPCControllerType::Smart, Ref<GameObject>(engine::Templates::Prototype(kSmart))});
    root.AddComponent<Game::Combat::TalkingObject>();
}

inline void RegisterNpcTemplates() {
    // One name stands for the whole set, so the templates are registered together or not at all. A
    // template added here needs no guard of its own.
    if (engine::Templates::Exists(kNpc)) return;
    engine::Templates::Register(kSimple, [](GameObject& r) { r.AddComponent<Game::Enemy::SimpleHumanoidController>(); });
    engine::Templates::Register(kSmart, [](GameObject& r) { r.AddComponent<Game::Enemy::SmartHumanoidController>(); });
    engine::Templates::Register(kChestSensor, [](GameObject& r) { r.AddComponent<engine::SphereCollider>()->SetIsTrigger(true); });
    engine::Templates::Register(kRagdoll, [](GameObject& r) {
        // The skeleton comes first because the ragdoll is built on its bones. It is the same
        // humanoid rig as the NPC's model, so bones can be matched by name.
        engine::Skeleton::BuildHumanoid(r.transform());
        engine::Ragdoll::Build(r, 70.f, kSmallDynamic);
        // The chest sensor's prototype is linked here, which is why that template is registered
        // above.
        r.AddComponent<Game::Enemy::RagdollStatus>()->BoneSource = Ref<GameObject>(engine::Templates::Prototype(kChestSensor));
    });
    engine::Templates::Register(kWakeUp, [](GameObject& r) {
        auto* w = r.AddComponent<Game::Combat::RagdollWakeUper>();
        w->WakeUpFromBackAnimationLength = kGetUpLength;
        w->WakeUpFromChestAnimLength = kGetUpLength;
    });
    engine::Templates::Register(kNpc, [](GameObject& r) { BuildNpc(r, true); });
    engine::Templates::Register(kNpcWithoutSmart, [](GameObject& r) { BuildNpc(r, false); });
}

class NpcTest : public test::HeadlessTest {
protected:
    // Builds the world in the order the NPCs need it: a fresh entity registry, named layers,
    // templates, the pool, the factions and the ground. A derived fixture that overrides this must
    // call it before using Take.
    void SetUp() override {
        HeadlessTest::SetUp();
        Game::Combat::EntityManager::ResetInstance();
        engine::LayerMask::SetLayerName(kBigDynamic, "BigDynamic");
        engine::LayerMask::SetLayerName(kSmallDynamic, "SmallDynamic");
        RegisterNpcTemplates();
        pools = GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
        GameObject* factionsObject = GameObject::Create("Factions");
        // Held inactive while the tables are filled, so that the manager becomes active with the
        // test's relations already in place.
        factionsObject->SetActive(false);
        factions = factionsObject->AddComponent<FactionsManager>();
        factions->m_RelationManager->m_DefaultNPCRelations->m_Details = NpcRelationTable();
        // The player starts at 0 with the police, which gives the crime test a neutral value to
        // measure from.
        factions->m_RelationManager->m_DefaultPlayerRaltions->m_Details = std::vector<PlayerRelations>{{Faction::Police, 0.f}};
        factionsObject->SetActive(true);
        GameObject* ground = GameObject::Create("Ground");
        // A box of height 1 centred at -0.5 has its top at y = 0, the height at which tests place
        // the NPCs.
        ground->transform().SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200.f, 1.f, 200.f});
        Step();
    }
    // The relations between NPC factions the test plays with.
    virtual std::vector<NpcRelations> NpcRelationTable() const {
        // Called from SetUp, not from a constructor, so an override in a derived fixture takes
        // effect. Pairs not listed are left to the manager's own default.
        return {{Faction::Civilian, Faction::Gang, Relations::Hostile},
                {Faction::Civilian, Faction::Police, Relations::Friendly}};
    }
    void TearDown() override {
        // The registry is dropped before the base class takes down the rest, the reverse of SetUp,
        // so entities of one test do not carry over to the next.
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }
    // Gives null when the pool hands out nothing. The NPC belongs to the pool and may be a reused
    // one, so changes a test made to an earlier NPC can still be on it.
    HumanoidNPC* Take(Vec3 at, const char* kind = kNpc) {
        GameObject* g = pools->GetFromPool(kind, at, engine::Quat::identity());
        return g ? g->GetComponent<HumanoidNPC>() : nullptr;
    }
    static HumanoidStatusNPC* Status(HumanoidNPC* npc) {
        // Null if the NPC's status is of another type; most callers use the result unchecked,
        // which holds for NPCs made by BuildNpc.
        return dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.get());
    }
    static Game::Enemy::SmartHumanoidController* Smart(HumanoidNPC* npc) {
        // Null while another kind is in charge, so the tests use it both to reach the smart
        // controller and to ask whether the switch took place.
        return dynamic_cast<Game::Enemy::SmartHumanoidController*>(npc->CurrentController());
    }
    // A hitter of the given faction.
    Game::Character::HitEntity* Disturber(Faction faction, Vec3 at = {0.f, 0.f, 5.f}) {
        // Makes a new object on each call. It has no collider or body and serves only as the
        // source of a hit or an alarm, judged by its faction and position.
        GameObject* g = GameObject::Create("Disturber");
        g->transform().SetPosition(at);
        auto* e = g->AddComponent<Game::Character::HitEntity>();
        e->Faction = faction;
        e->Initialization(true);
        return e;
    }

    // The hero (tag "Player") with the player manager that sees for the alarms.
    Game::Character::Player* Hero(Vec3 at = {0.f, 0.f, -6.f}) {
        // The hero is made once per test. Later calls return the same one and ignore the position
        // given, so a test must move him through his transform.
        if (hero) return hero;
        auto* manager = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        GameObject* g = GameObject::Create("Hero");
        g->tag = "Player";
        g->transform().SetPosition(at);
        g->AddComponent<engine::CapsuleCollider>();
        hero = g->AddComponent<Game::Character::Player>();
        hero->Faction = Faction::Player;
        hero->Initialization(true);
        // Linked last, when the player is initialised, so the manager never refers to a half-built
        // hero.
        manager->Player = Ref<Game::Character::Player>(hero);
        return hero;
    }

    // Plain pointers to components owned by their objects. The test framework makes a new fixture
    // for each test, so they start as null and hero can tell whether he exists yet.
    Game::GlobalComponent::PoolManager* pools = nullptr;
    FactionsManager* factions = nullptr;
    Game::Character::Player* hero = nullptr;
};

}  // namespace npctest
