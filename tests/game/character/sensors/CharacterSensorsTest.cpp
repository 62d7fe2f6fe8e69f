// The character sensors on real physics: counting water volumes as a body
// moves through them (and as one is switched off over it), the ground and
// water found by the downward ray, and an NPC drowning under the surface.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/body/HitEntity.h"
#include "engine/audio/AudioClip.h"
#include "game/combat/enemy/SimpleHumanoidController.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/enemy/TalkingObject.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Character::CharacterWaterSensor;
using Game::Character::HitEntity;
using Game::Character::SurfaceSensor;
using Game::Character::WaterSensor;

namespace {

// Water() puts its volumes on this layer. The Ground box of the repeated-entry test stays off it
// and so is not counted.
constexpr int kWaterLayer = 4;

// Lets a test deliver the trigger calls the physics step would.
class ProbedWaterSensor : public WaterSensor {
public:
    void Enter(Collider& c) { OnTriggerEnter(c); }
    void Exit(Collider& c) { OnTriggerExit(c); }
};

// An NPC body that records its drowning calls.
class DrowningProbe : public HitEntity {
public:
    // Keeps the game time beside the arguments, so that a test can measure the gap between two
    // calls.
    struct Call {
        float waterHeight, mult, time;
    };
    std::vector<Call> calls;
    // Only records. The base Drowning is not called, so the body does not react and the calls can
    // go on at their own pace.
    void Drowning(float waterHeight, float mult) override { calls.push_back({waterHeight, mult, Time::time()}); }
};

class CharacterSensorsTest : public test::HeadlessTest {
protected:
    // Frame and fixed step are both 0.01 s, so Step(n) stands for n physics steps: Step(105)
    // covers 1.05 s. The timing checks below count on this pairing; changing one value alone
    // breaks them.
    void SetUp() override {
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        Time::SetFixedDeltaTime(0.01f);
    }
    // A water volume whose origin is at its surface, `depth` deep.
    GameObject* Water(const char* name, Vec3 surface, Vec3 size) {
        GameObject* w = GameObject::Create(name);
        w->layer = kWaterLayer;
        w->transform().SetPosition(surface);
        auto* box = w->AddComponent<BoxCollider>();
        box->SetSize(size);
        // The box is shifted down by half its height, so its top face lies at the object's origin.
        // With a height of 4 at y 0 it spans -4 to 0. The object's y is therefore the surface
        // height the tests expect back, such as 0.5 for volume B.
        box->SetCenter({0, -size.y / 2, 0});
        box->SetIsTrigger(true);
        return w;
    }
    // A small kinematic body carrying `Sensor`.
    template <class Sensor>
    Sensor* Body(Vec3 at) {
        // Being kinematic, the body neither falls nor is pushed and stays where a test puts it.
        // The collider and rigid body are what make physics report trigger overlaps for it.
        GameObject* b = GameObject::Create("Body");
        b->transform().SetPosition(at);
        b->AddComponent<SphereCollider>()->SetRadius(0.2f);
        b->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return b->AddComponent<Sensor>();
    }
    // Teleports, then runs two steps, so that physics can notice the changed overlaps and the
    // sensor can take them in before anything is checked.
    void MoveTo(Component* c, Vec3 p) {
        c->transform().SetPosition(p);
        Step(2);
    }
};

}  // namespace

TEST_F(CharacterSensorsTest, CountsOverlappingVolumesAsTheBodyPassesThrough) {
    Water("A", {0, 0, 0}, {4, 4, 4});   // x -2..2
    Water("B", {3, 0.5f, 0}, {4, 4, 4});  // x 1..5
    auto* sensor = Body<WaterSensor>({-5, -1, 0});
    Step(2);
    EXPECT_FALSE(sensor->InWater());
    // Out of water the sensor answers with its fixed default height, so callers need InWater() to
    // tell whether the height belongs to a real surface.
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), WaterSensor::defaultSurfaceHeight);

    // The sphere has a radius of 0.2, so it covers x -1.2 to -0.8: inside A, which ends at 2, and
    // short of B, which begins at 1.
    MoveTo(sensor, {-1, -1, 0});  // A only
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    EXPECT_FLOAT_EQ(sensor->waterHeight, 0.f);
    MoveTo(sensor, {1.5f, -1, 0});  // both
    EXPECT_EQ(sensor->waterTriggersCount, 2);
    EXPECT_FLOAT_EQ(sensor->waterHeight, 0.5f);  // the last one entered
    // At x 3.8 to 4.2 the sphere is past A's edge at 2 but within B's at 5. One exit must lower
    // the count by one and not end the swim, which is why the sensor counts volumes instead of
    // keeping a flag.
    MoveTo(sensor, {4, -1, 0});  // left A, still in B
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    EXPECT_TRUE(sensor->InWater());
    MoveTo(sensor, {8, -1, 0});
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    EXPECT_FALSE(sensor->InWater());
}

TEST_F(CharacterSensorsTest, AVolumeSwitchedOffOverTheBodyCountsAsLeft) {
    struct Case {
        const char* name;
        void (*switchOff)(GameObject&);
    };
    // In none of these cases does the body move, so the count can drop only if the loss of the
    // volume itself is taken as an exit. The lambdas capture nothing, which lets them convert to
    // the plain function pointer.
    const Case cases[] = {
        {"deactivated", [](GameObject& w) { w.SetActive(false); }},
        {"collider disabled", [](GameObject& w) { w.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"destroyed", [](GameObject& w) { Object::Destroy(&w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* water = Water("Pool", {0, 0, 0}, {4, 4, 4});
        // The "destroyed" case leaves the raw pointer dangling. The Ref reads as null then, which
        // the tidying at the end of the loop relies on.
        Ref<GameObject> waterRef(water);
        auto* sensor = Body<WaterSensor>({0, -1, 0});
        Step(2);
        // Without this check a sensor that never noticed the pool would pass the zero counts
        // below.
        ASSERT_TRUE(sensor->InWater());
        c.switchOff(*water);
        Step(2);
        EXPECT_EQ(sensor->waterTriggersCount, 0);
        EXPECT_FALSE(sensor->InWater());
        // Each case builds its pool and body at the same spot, so both have to go before the next
        // one starts, or their leftovers would be counted too.
        Object::Destroy(&sensor->gameObject());
        if (GameObject* left = waterRef.get()) Object::Destroy(left);
        Step();
    }
}

TEST_F(CharacterSensorsTest, ARepeatedEntryCountsOnceAndExitsStopAtZero) {
    GameObject* water = Water("Pool", {0, 0, 0}, {4, 4, 4});
    GameObject* ground = GameObject::Create("Ground");
    auto* solid = ground->AddComponent<BoxCollider>();
    // The body is far from the pool and no step runs in this test, so the count changes only
    // through the calls made by hand.
    auto* sensor = Body<ProbedWaterSensor>({10, 10, 0});
    Collider& volume = *water->GetComponent<BoxCollider>();
    sensor->Enter(volume);
    sensor->Enter(volume);
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    sensor->Enter(*solid);  // not water: ignored
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    // The first exit takes the count from 1 to 0. The second finds the volume no longer marked and
    // must leave 0, not -1, or the next real entry would still read as dry.
    sensor->Exit(volume);
    sensor->Exit(volume);
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    sensor->Enter(volume);  // the mark was cleared on the way out
    EXPECT_EQ(sensor->waterTriggersCount, 1);
}

TEST_F(CharacterSensorsTest, TheRayFindsABridgeAboveWaterAndResetForgetsTheSurface) {
    Water("Sea", {0, 0, 0}, {20, 6, 20});
    GameObject* bridge = GameObject::Create("Bridge");
    bridge->transform().SetPosition({0, 0.75f, 0});
    // Centre 0.75 plus half of the 0.5 height puts the top face at 1.
    bridge->AddComponent<BoxCollider>()->SetSize({3, 0.5f, 3});  // its deck at 1 m
    GameObject* body = GameObject::Create("Walker");
    body->transform().SetPosition({0, 2.5f, 0});
    // The walker has no collider or rigid body, so what the sensor learns here comes from its ray
    // and not from trigger calls.
    auto* sensor = body->AddComponent<SurfaceSensor>();
    // The mask has to include both the bridge's layer and the water layer for the two surfaces to
    // be found.
    sensor->SurfaceLayerMask = kAllLayers;
    Step(2);
    EXPECT_TRUE(sensor->AboveGround());
    // The deck lies between the walker and the sea, yet the water below is still reported: the
    // ground hit does not end the search. The walker at 2.5 is above the surface at 0, hence not
    // in water.
    EXPECT_TRUE(sensor->AboveWater());
    EXPECT_FALSE(sensor->InWater());
    EXPECT_NEAR(sensor->CurrGroundSurfaceHeight(), 1.f, 1e-4f);
    EXPECT_NEAR(sensor->CurrWaterSurfaceHeight(), 0.f, 1e-4f);

    // At z 30 the walker is beyond the sea, which ends at 10, and the bridge, which ends at 1.5.
    body->transform().SetPosition({0, 2.5f, 30});  // over nothing: the last ground height stays
    Step(2);
    EXPECT_FALSE(sensor->AboveGround());
    EXPECT_FALSE(sensor->AboveWater());
    EXPECT_NEAR(sensor->CurrGroundSurfaceHeight(), 1.f, 1e-4f);

    sensor->Reset();
    // No step runs after Reset, so these are the values it leaves behind, not the result of a new
    // ray.
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), WaterSensor::defaultSurfaceHeight);
    EXPECT_FALSE(sensor->AboveGround() || sensor->AboveWater() || sensor->InWater());
}

TEST_F(CharacterSensorsTest, AnNpcDeepUnderTheSurfaceDrownsEveryQuarterSecond) {
    Water("Sea", {0, 0, 0}, {20, 6, 20});
    auto* sensor = Body<CharacterWaterSensor>({0, -2, 0});
    auto* npc = sensor->gameObject().AddComponent<DrowningProbe>();
    // Set by hand as the starting state; the end of the test expects the sensor to clear it.
    npc->IsInWater = true;
    sensor->Init(npc);
    // Checks fall at about 0, 0.25, 0.5, 0.75 and 1 s. The first finds no water yet, which leaves
    // four calls, and 1.05 s stops well before the next check.
    Step(105);  // the first check runs before the volume is entered, then every 0.25 s
    ASSERT_EQ(npc->calls.size(), 4u);
    for (size_t i = 0; i < npc->calls.size(); ++i) {
        // The height handed over is 1.6 below the surface at 0, not the surface itself. The body
        // at -2 is deeper than that; at -1, further down, it is not.
        EXPECT_FLOAT_EQ(npc->calls[i].waterHeight, -1.6f);
        EXPECT_FLOAT_EQ(npc->calls[i].mult, 1.f);
        if (i > 0) {
            // The tolerance is one step of 0.01 s with a little room for float rounding, since a
            // check can only fall on a step.
            EXPECT_NEAR(npc->calls[i].time - npc->calls[i - 1].time, 0.25f, 0.011f);
        }
    }
    // Raised to 1 m under the surface: out of danger, no longer in water.
    const size_t before = npc->calls.size();
    MoveTo(sensor, {0, -1, 0});
    // With the two steps of MoveTo this makes 0.32 s, longer than one interval, so at least one
    // check has run without a new call.
    Step(30);
    EXPECT_EQ(npc->calls.size(), before);
    EXPECT_FALSE(npc->IsInWater);
}

TEST_F(CharacterSensorsTest, ThePlayerPassingByGreetsOnlyNpcsThatMayGreet) {
    using Game::Combat::TalkingObject;
    // A walker under its quiet controller may greet, a fighter under the smart one not.
    const auto clip = engine::AudioClip::Create("Hello", 1, 8000, std::vector<float>(8000, 0.f));  // 1 s
    // Builds two NPCs that differ only in name, place and controller type, so a different outcome
    // can come only from the controller.
    auto npc = [&clip](const char* name, float x, bool may) {
        GameObject* n = GameObject::Create(name);
        n->transform().SetPosition({x, 0, 0});
        auto* brain = n->AddComponent<Game::Enemy::BaseNPC>();
        GameObject* controller = GameObject::Create("Controller", &n->transform());
        if (may)
            brain->currentNpcController = engine::Ref<Game::Enemy::BaseControllerNPC>(
                controller->AddComponent<Game::Enemy::SimpleHumanoidController>());
        else
            brain->currentNpcController = engine::Ref<Game::Enemy::BaseControllerNPC>(
                controller->AddComponent<Game::Enemy::SmartHumanoidController>());
        auto* talk = n->AddComponent<TalkingObject>();
        talk->Phrases.push_back({TalkingObject::PhraseType::Greeting, {clip}, 1.f});
        // The trigger sits on a child while TalkingObject is on the parent, so the sensor has to
        // get from the collider it meets to the NPC that owns it.
        GameObject* body = GameObject::Create("Body", &n->transform());
        body->AddComponent<BoxCollider>()->SetIsTrigger(true);
        return talk;
    };
    TalkingObject* friendly = npc("Walker", 0, true);
    TalkingObject* busy = npc("Fighter", 5, false);
    GameObject* player = GameObject::Create("Player");
    player->transform().SetPosition({-5, 0, 0});
    player->AddComponent<SphereCollider>()->SetRadius(0.5f);
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    player->AddComponent<Game::Character::CharacterSensor>();
    // Stops on the walker, between the two and on the fighter, two steps each, so both triggers
    // are entered in one pass.
    for (float x : {0.f, 2.5f, 5.f}) {
        player->transform().SetPosition({x, 0, 0});
        Step(2);
    }
    // The greeting played once: twice its clip's length of rest from the moment it was said.
    EXPECT_GT(friendly->nextAvaibleTalkTime, 1.5f);
    EXPECT_LE(friendly->nextAvaibleTalkTime, Time::time() + 2.f);
    // Still the starting value: the fighter never spoke.
    EXPECT_FLOAT_EQ(busy->nextAvaibleTalkTime, 0.f);
}
