// The second layer's walkers on a small baked mesh: a static walker's first
// goal and its navigation steps, the cheer while the hero is near, and the
// ragdoll death with its push, its missing parts and its end.
#include <gtest/gtest.h>

#include "content/templates/npcs/AmbientWalkers.h"
#include "content/templates/vehicles/AmbientCars.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Templates.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/ambient/AICharacterControl.h"
#include "tests/game/vehicles/ambient/AmbientFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Runs walkers made from the content template on a small baked ground and follows them from their
// first goal to their death. The tests step frame by frame and read the brain's fields, its
// navigation agent and its animator, while a tagged hero or a moving car supplies what the walker
// reacts to. The ground must exist before the mesh is baked, and the mesh before a walker is made.
// After a death the brain component goes first and the body stays for a while, so the tests hold
// references that turn null instead of plain pointers.
class AmbientWalkerTest : public test::AmbientTest {
protected:
    void SetUp() override {
        // The base comes first because it applies the content's layers, which the ground and the
        // bake mask below use.
        AmbientTest::SetUp();
        content::RegisterAmbientWalkerTemplates();
        Ground(60.f);
        engine::NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        ASSERT_TRUE(engine::NavMesh::BakeFromPhysics(content::LayerBit(content::Layer::kTerrain),
                                                     engine::Bounds({0, 0, 0}, {80, 20, 80}), settings));
    }
    AICharacterControl* Walker(Vec3 at = {}, AICharacterControl::CharacterAction action =
                                                 AICharacterControl::CharacterAction::Other) {
        GameObject* g = engine::Instantiate(content::kAmbientWalkerTemplates[0], {});
        // The walker is switched off while its place and action are set, so it starts with them;
        // the action decides whether it gets a first goal.
        g->SetActive(false);
        g->transform().SetPosition(at);
        auto* w = g->GetComponent<AICharacterControl>();
        w->charaterAction = action;
        g->SetActive(true);
        return w;
    }
    // The hero: a capsule on "Player" whose root is tagged "Player".
    GameObject* Hero(Vec3 at) {
        GameObject* g = GameObject::Create("Hero");
        g->tag = "Player";
        g->layer = content::Layer::kPlayer;
        g->transform().SetPosition(at);
        g->AddComponent<engine::CapsuleCollider>();
        return g;
    }
};

// The counter goes up by one each frame and returns to 0 on the third, when the navigation step
// runs. A static walker differs only in having no path after its first frame.
TEST_F(AmbientWalkerTest, AStaticWalkerGetsNoFirstGoalButStepsEveryThirdFrame) {
    for (auto action : {AICharacterControl::CharacterAction::PoliceManStatic, AICharacterControl::CharacterAction::Other}) {
        AICharacterControl* w = Walker({}, action);
        Step();
        const bool isStatic = action == AICharacterControl::CharacterAction::PoliceManStatic;
        EXPECT_EQ(w->agent->hasPath(), !isStatic);
        EXPECT_FLOAT_EQ(w->counter, 1.f);
        Step(2);  // the third frame takes a navigation step: a new goal, as it stands at none
        EXPECT_FLOAT_EQ(w->counter, 0.f);
        EXPECT_TRUE(w->agent->hasPath());
        // Removed so that the second action is tested with one walker in the world.
        engine::Object::DestroyImmediate(&w->gameObject());
    }
}

TEST_F(AmbientWalkerTest, AWalkerNearTheHeroStopsFacesItAndCheersUntilItLeaves) {
    AICharacterControl* w = Walker();
    GameObject* hero = Hero({4, 0, 0});
    Step(3);
    EXPECT_TRUE(w->heroFound);
    EXPECT_TRUE(w->h_animator->GetBool("Cheer"));
    EXPECT_FLOAT_EQ(w->agent->speed, 0.f);
    // A dot product above 0.99 means that the walker faces the hero, who stands along +x, to
    // within about 8 degrees.
    EXPECT_GT(Vec3::Dot(w->transform().forward(), Vec3{1, 0, 0}), 0.99f);
    const Vec3 at = w->transform().position();
    Step(60);
    // 60 frames of 0.01 s are 0.6 s, in which a walker at its normal speed of 1 would cover about
    // 0.6 m. The 0.3 m limit tells standing from walking and leaves room for a small slide.
    EXPECT_LT((w->transform().position() - at).magnitude(), 0.3f) << "it stands";
    hero->transform().SetPosition({20, 0, 0});
    Step(2);
    EXPECT_FALSE(w->heroFound);
    EXPECT_FALSE(w->h_animator->GetBool("Cheer"));
    EXPECT_FLOAT_EQ(w->agent->speed, 1.f);
}

// The second case takes away the pushed bone and the weapon reference, and the death must still
// run to its end without them.
TEST_F(AmbientWalkerTest, DeadPushesTheBoneRagdollsAndEndsAfterTenSeconds) {
    struct Case {
        bool withBone, withWeapon;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        AICharacterControl* w = Walker();
        Step();
        engine::Ref<GameObject> walker(&w->gameObject());
        GameObject* weapon = GameObject::Create("Bat", &w->transform());
        if (c.withWeapon) w->WeaponObj = engine::Ref<GameObject>(weapon);
        // Taken before the reference may be cleared below, so the bone can be checked in both
        // cases.
        engine::Rigidbody* bone = w->forcePoint.get();
        ASSERT_NE(bone, nullptr);
        if (!c.withBone) w->forcePoint = {};
        // Dividing by the constant cancels the scaling by kDeathPush, which leaves a push of 10
        // along z.
        w->forceDiraction = Vec3{0, 0, 10.f} / AICharacterControl::kDeathPush;
        w->Dead();
        EXPECT_FALSE(bone->isKinematic());
        // Only a weapon the walker knows about is hidden; in the second case the same child object
        // is not assigned and stays visible.
        EXPECT_EQ(weapon->activeSelf(), !c.withWeapon);
        Step();
        EXPECT_EQ(walker->GetComponent<AICharacterControl>(), nullptr) << "the brain is gone";
        if (c.withBone) {
            EXPECT_GT(bone->velocity().z, 2.f);  // pushed along, the joints pulling on it
        }
        // With the single step before it this makes about 9.5 s since the death, and the next 0.6
        // s pass the ten-second mark.
        StepSeconds(9.5);
        EXPECT_NE(walker.get(), nullptr);
        StepSeconds(0.6);
        EXPECT_EQ(walker.get(), nullptr);
    }
}

TEST_F(AmbientWalkerTest, ACarHittingAWalkerFastEnoughKillsIt) {
    content::RegisterAmbientCarTemplates();
    struct Case {
        float speed;  // m/s
        bool dies;
    };
    for (const Case c : {Case{10.f, true}, Case{3.f, false}}) {
        AICharacterControl* w = Walker({0, 0, 0}, AICharacterControl::CharacterAction::PoliceManStatic);
        Step(30);
        w->gameObject().SetActive(false);  // as the pool hands it out again
        Step();
        w->gameObject().SetActive(true);
        Step(30);
        // The walker is put back in the car's lane, as it may have moved during the steps before.
        w->transform().SetPosition({0, 0, 0});
        GameObject* car = engine::Instantiate(content::kAmbientCarTemplates[0], {});
        car->SetActive(false);
        car->transform().SetPosition({0, 0.8f, -10.f});
        car->GetComponent<AIVehicle>()->vehicleStatus = VehicleStatusTraffic::EmptyOn;
        car->SetActive(true);
        auto* body = car->GetComponent<engine::Rigidbody>();
        const engine::Ref<AICharacterControl> brain(w);  // a dead walker's brain is destroyed
        // Kept from before the hit, because w may no longer be used once the brain is destroyed,
        // while the object itself lives on and is removed at the end.
        GameObject& walker = w->gameObject();
        bool died = false;
        // At 10 m/s the car moves 0.1 m a frame and passes z = 3 after about 130 frames. At 3 m/s
        // it covers only 9 m in the 300 frames, so the frame limit ends that case with the car's
        // centre near z = -1.
        for (int i = 0; i < 300 && !died && car->transform().position().z < 3.f; ++i) {
            // The speed is set again every frame so that friction and contacts cannot slow the car
            // below the tested value; the vertical part is kept so that gravity still works.
            body->SetVelocity({0, body->velocity().y, c.speed});
            Step();
            died = !brain.get() || brain->dead();
        }
        EXPECT_EQ(died, c.dies) << c.speed << " m/s";
        engine::Object::DestroyImmediate(car);
        engine::Object::DestroyImmediate(&walker);
    }
}

}  // namespace
