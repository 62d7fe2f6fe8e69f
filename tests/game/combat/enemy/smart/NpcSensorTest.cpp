// The smart controller's sensor sphere and obstacle boxes on real triggers.
#include <gtest/gtest.h>

#include "engine/core/objects/Templates.h"
#include "tests/game/combat/enemy/smart/SmartNpcFixture.h"

namespace smarttest {
namespace {

using Game::Character::HitEntity;
using Game::Enemy::HumanoidSensorType;

// Adds a trigger sphere and a front trigger box to the smart controller and checks what they
// report to it. RegisterSensing registers a controller template with those triggers and an NPC
// template whose smart link points at it. The tests raise an alarm to make such an NPC smart, then
// move bodies in and out of the sphere or let it walk up to a wall. Results are read from the
// controller's target list and its evade state, which change only as physics steps run.
inline constexpr const char* kSensingController = "SensorTestController";
inline constexpr const char* kSensingNpc = "SensorTestNpc";

void RegisterSensing() {
    RegisterSmartTemplates();
    // Templates outlast a single test, so SetUp may call this repeatedly and later calls stop
    // here.
    if (engine::Templates::Exists(kSensingNpc)) return;
    engine::Templates::Register(kSensingController, [](GameObject& r) {
        BuildController(r);
        GameObject* sphere = GameObject::Create("Sensor", &r.transform());
        auto* s = sphere->AddComponent<engine::SphereCollider>();
        s->SetRadius(6.f);
        s->SetIsTrigger(true);
        sphere->AddComponent<Game::Enemy::NPCSensor>();
        GameObject* front = GameObject::Create("Front", &r.transform());
        // With its 0.6 m depth the box covers z from 0.5 to 1.1 m ahead and heights from 0.5 to
        // 1.5 m, so the ground does not touch it.
        front->transform().SetLocalPosition({0.f, 1.f, 0.8f});
        auto* box = front->AddComponent<engine::BoxCollider>();
        box->SetSize({0.6f, 1.f, 0.6f});
        box->SetIsTrigger(true);
        front->AddComponent<Game::Enemy::SmartHumanoidCollisionTrigger>()->SensorType = HumanoidSensorType::Front;
    });
    engine::Templates::Register(kSensingNpc, [](GameObject& r) {
        npctest::BuildNpc(r, true);
        r.GetComponent<HumanoidNPC>()->SpecificNpcLinks.UsingWeapons = Ref<GameObject>(engine::Templates::Prototype(kFistKit));
        // Only the smart link is redirected; the other controllers stay as BuildNpc set them.
        for (auto& link : r.GetComponent<HumanoidNPC>()->Controllers)
            if (link.ControllerType == NPCControllerType::Smart)
                link.Controller = Ref<GameObject>(engine::Templates::Prototype(kSensingController));
    });
}

bool Has(const SmartHumanoidController::TargetList& list, const HitEntity* t) {
    for (const auto& r : list)
        if (r.get() == t) return true;
    return false;
}

class NpcSensorTest : public SmartNpcTest {
protected:
    void SetUp() override {
        SmartNpcTest::SetUp();
        RegisterSensing();
    }
    HitEntity* Body(const char* name, Faction faction, Vec3 at) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(at);
        // The capsule is raised by 0.9 m so that the object's position marks the feet.
        g->AddComponent<engine::CapsuleCollider>()->SetCenter({0.f, 0.9f, 0.f});
        auto* e = g->AddComponent<HitEntity>();
        // The faction is set before initialization, so the entity never starts up under a default
        // one.
        e->Faction = faction;
        e->Initialization(true);
        return e;
    }
};

TEST_F(NpcSensorTest, EntitiesComingIntoSightAreListedAndLeavingOnesDroppedButThePlayer) {
    // The alarm needs a disturber, but at 40 m it lies far outside the 6 m sphere and cannot enter
    // the list being tested.
    HitEntity* far = Disturber(Faction::Gang, {0.f, 0.f, 40.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, far, kSensingNpc);
    ASSERT_NE(smart, nullptr);
    // Both bodies start beyond the 6 m radius, at 20 and 30 m, so the list must be empty until
    // they are moved to 3 m.
    HitEntity* gang = Body("Gang", Faction::Gang, {20.f, 0.f, 0.f});
    Game::Character::Player* player = Hero({0.f, 0.f, 30.f});
    // The hero is given a collider here because a trigger only notices colliders.
    player->gameObject().AddComponent<engine::CapsuleCollider>();
    Step(2);
    EXPECT_TRUE(smart->targetInSightSensor.empty());
    gang->transform().SetPosition({3.f, 0.f, 0.f});
    player->transform().SetPosition({-3.f, 0.f, 0.f});
    Step(3);
    EXPECT_TRUE(Has(smart->targetInSightSensor, gang));
    EXPECT_TRUE(Has(smart->targetInSightSensor, player));
    EXPECT_FALSE(Has(smart->targetInSightSensor, Status(npc))) << "it never senses itself";
    gang->gameObject().SetActive(false);  // deactivated inside: reported as leaving
    player->gameObject().SetActive(false);
    Step(3);
    EXPECT_FALSE(Has(smart->targetInSightSensor, gang));
    EXPECT_TRUE(Has(smart->targetInSightSensor, player)) << "the player is kept";
}

TEST_F(NpcSensorTest, AnObstacleInTheFrontBoxBendsTheWay) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 20.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang, kSensingNpc);
    ASSERT_NE(smart, nullptr);
    GameObject* wall = GameObject::Create("Wall");
    // The wall's near face is at 1.6 - 0.2 = 1.4 m while the box ends at 1.1 m, so nothing
    // overlaps at first. The NPC has to walk about 0.3 m towards the gang member before the
    // trigger fires.
    wall->transform().SetPosition({0.f, 1.f, 1.6f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 2.f, 0.4f});
    bool bent = false;
    // The loop ends at the first frame with a running evade timer, so the direction below is read
    // before the NPC turns much further. 120 steps are the limit.
    for (int i = 0; i < 120 && !bent; ++i) {
        Step();
        bent = smart->evadeTimer > 0.f;
    }
    EXPECT_TRUE(bent);
    // A positive dot product with the NPC's right axis means the stored way leans to the right.
    EXPECT_GT(Vec3::Dot(smart->stashedMoveVector, npc->transform().right()), 0.f) << "turned right";
}

}  // namespace
}  // namespace smarttest
