// The second layer's spawner and despawner: node distances, free nodes, the
// live limit and its release by distance, one attempt per qualifying node,
// the walker height rule, counting only what was placed, and the walker
// pool's replacement of a destroyed entry.
#include <gtest/gtest.h>

#include "content/templates/npcs/AmbientWalkers.h"
#include "content/templates/vehicles/AmbientCars.h"
#include "engine/core/objects/Templates.h"
#include "engine/nav/NavMesh.h"
#include "game/vehicles/ambient/CreateAI.h"
#include "tests/game/vehicles/ambient/AmbientFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;

// Fills the spawner's pools from the content templates, lays out nodes around it and calls its
// passes by hand, then compares the active pool entries with the manager's live counts. The
// spawner looks up nodes by layer, takes an inactive object from a pool and places it, and the
// manager's limit and counts decide how many may live. The two numbers are checked side by side
// because a count that drifts from the placed objects would block later spawns or let too many
// through.
class AmbientSpawnTest : public test::AmbientTest {
protected:
    // A manager with the player at the origin and a spawner there whose pools
    // hold `cars` cars and `walkers` walkers.
    CreateAI* Spawner(int cars, int walkers = 0, int maxVehicles = 8) {
        content::RegisterAmbientCarTemplates();
        content::RegisterAmbientWalkerTemplates();
        manager = Manager();
        manager->maxVehicles = maxVehicles;
        for (int i = 0; i < 8; ++i) {
            // Eight entries are drawn from the first four templates, so entries 4 to 7 repeat 0 to
            // 3. Pool entry 1 therefore comes from template 1, which the replacement test relies
            // on.
            manager->vehiclesPrefabs.push_back(content::kAmbientCarTemplates[static_cast<size_t>(i % 4)]);
            manager->humansPrefabs.push_back(content::kAmbientWalkerTemplates[static_cast<size_t>(i % 4)]);
        }
        GameObject* g = GameObject::Create("Spawner");
        g->SetActive(false);
        auto* s = g->AddComponent<CreateAI>();
        s->nodeMask = content::LayerBit(content::Layer::kTrafficNodes);
        s->groundMask = content::LayerBit(content::Layer::kTerrain);
        s->createVehicles = true;
        s->createHumans = walkers > 0;
        s->poolAmountVehicle = cars;
        s->poolAmountHuman = walkers;
        s->humanTimer = 1000.f;  // the test calls the walker passes
        s->SpawnPosition = Ref<Transform>(&GameObject::Create("Pool")->transform());
        // The masks, pool sizes and pool parent must be set before this, because the spawner fills
        // its pools from them when it starts.
        g->SetActive(true);
        Step();  // the pools fill when the spawner starts
        return s;
    }
    int ActiveCars(const CreateAI& s) const {
        int n = 0;
        // An entry whose object was destroyed reads as null and is skipped.
        for (const auto& c : s.VehiclePool) n += c.get() && c->activeSelf();
        return n;
    }
    AIContoller* manager = nullptr;
};

// The nodes lie at 29 m and 31 m, on both sides of the spawner's minimum distance. The last row
// repeats the 31 m node with a vehicle 50 m beside it, so only the vehicle can make the
// difference.
TEST_F(AmbientSpawnTest, NodesNearTheSpawnerOrNearACarGetNone) {
    Ground();
    CreateAI* s = Spawner(8);
    s->createVehicles = false;  // the test calls the passes
    struct Case {
        Vec3 node;
        bool vehicleNear;  // an object tagged "Vehicle" 50 m from the node
        bool placed;
    };
    for (const Case c : {Case{{0, 1, 29}, false, false}, Case{{0, 1, 31}, false, true}, Case{{0, 1, 31}, true, false}}) {
        NodeTraffic* node = Node(c.node);
        GameObject* other = nullptr;
        if (c.vehicleNear) {
            other = GameObject::Create("Parked");
            other->tag = "Vehicle";
            other->transform().SetPosition(c.node + Vec3{50, 0, 0});
            other->AddComponent<engine::BoxCollider>();
        }
        s->createVehicles = true;
        // A pass sets the timer again, so it is cleared here to let every row run its pass at
        // once.
        s->vehicleTimer = 0.f;
        s->SpawnPass(0.01f);
        // Switched off again so that the spawner makes no pass of its own between the rows.
        s->createVehicles = false;
        EXPECT_EQ(ActiveCars(*s), c.placed ? 1 : 0) << c.node.z << " near " << c.vehicleNear;
        EXPECT_EQ(manager->currentVehicles, c.placed ? 1 : 0);
        // Switching a car off must also release its place in the count: the third row expects 0
        // after the second row raised it to 1, and nothing else here lowers it.
        for (const auto& car : s->VehiclePool) car->SetActive(false);
        engine::Object::DestroyImmediate(&node->gameObject());
        if (other) engine::Object::DestroyImmediate(other);
    }
}

// Neighbouring nodes are 60 times the root of 2, about 85 m, apart. That is far enough for a car
// placed on one node not to rule out the next within the same pass. The pool and the limit both
// hold eight, so neither stops the four cars.
TEST_F(AmbientSpawnTest, EveryQualifyingNodeOfAPassGetsItsAttempt) {
    Ground();
    CreateAI* s = Spawner(8);
    s->createVehicles = false;
    for (Vec3 at : {Vec3{0, 1, 60}, Vec3{0, 1, -60}, Vec3{60, 1, 0}, Vec3{-60, 1, 0}}) Node(at);  // 85 m apart
    s->createVehicles = true;
    s->SpawnPass(0.01f);
    EXPECT_EQ(ActiveCars(*s), 4);
    EXPECT_EQ(manager->currentVehicles, 4);
    // The pass winds its timer back up to the full interval.
    EXPECT_FLOAT_EQ(s->vehicleTimer, s->InstantiateTime);
}

// Three nodes qualify but the limit is two, so the third stays empty although the pool still has
// cars.
TEST_F(AmbientSpawnTest, AtTheLimitNoneSpawnsUntilOneDespawnsByDistance) {
    // The ground reaches 500 m each way, so it also lies under the player when it stands at z =
    // 400.
    Ground(1000.f);
    CreateAI* s = Spawner(8, 0, 2);
    s->createVehicles = false;
    for (Vec3 at : {Vec3{0, 1, 50}, Vec3{0, 1, -50}, Vec3{50, 1, 0}}) Node(at);
    s->createVehicles = true;
    s->SpawnPass(0.01f);
    s->createVehicles = false;  // no passes of its own while the player is away
    EXPECT_EQ(ActiveCars(*s), 2);
    EXPECT_EQ(manager->currentVehicles, 2);
    // The player walks off: the cars' checks (every 2 s) find them beyond 150 m.
    PlayerOf(*manager).SetPosition({0, 0, 400});
    // 2.5 s covers at least one of the two-second checks. The nearest car is then still about 350
    // m from the player.
    StepSeconds(2.5);
    EXPECT_EQ(ActiveCars(*s), 0);
    EXPECT_EQ(manager->currentVehicles, 0);
    PlayerOf(*manager).SetPosition({0, 0, 0});
    s->createVehicles = true;
    s->vehicleTimer = 0.f;
    s->SpawnPass(0.01f);
    // Two cars again show that the despawning freed both places, not only that it switched the
    // cars off.
    EXPECT_EQ(ActiveCars(*s), 2);
}

TEST_F(AmbientSpawnTest, AFailedPoolRequestRaisesNoCount) {
    Ground();
    CreateAI* s = Spawner(0);  // an empty pool
    Node({0, 1, 50});
    // Five passes are made so that a count raised by each failed request would show up as 5.
    for (int i = 0; i < 5; ++i) {
        s->vehicleTimer = 0.f;
        s->SpawnPass(0.01f);
    }
    EXPECT_EQ(manager->currentVehicles, 0);
}

// The ground box is 1 m high with its centre at height - 0.5, so its top, and the mesh baked on
// it, lies at the given height: 2.5 m is refused and 1.6 m accepted.
TEST_F(AmbientSpawnTest, WalkerPointsAtTwoMetresOrHigherAreRefused) {
    for (float height : {2.5f, 1.6f}) {
        GameObject* ground = Ground(60.f);
        ground->transform().SetPosition({0, height - 0.5f, 0});
        engine::NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        ASSERT_TRUE(engine::NavMesh::BakeFromPhysics(content::LayerBit(content::Layer::kTerrain),
                                                     engine::Bounds({0, 0, 0}, {80, 20, 80}), settings));
        CreateAI* s = Spawner(0, 8);
        s->humanInstantiateRaduis = 10.f;
        EXPECT_EQ(s->CeateAIHuman(), height < 2.f) << height;
        EXPECT_EQ(manager->currentHumans, height < 2.f ? 1 : 0);
        // The spawner, its manager and the ground all go, so the second height starts from new
        // pools, a count of 0 and a mesh baked on its own ground alone.
        engine::Object::DestroyImmediate(&s->gameObject());
        engine::Object::DestroyImmediate(&manager->gameObject());
        engine::Object::DestroyImmediate(ground);
    }
}

TEST_F(AmbientSpawnTest, ADestroyedWalkerIsReplacedByAFreshInactiveCopy) {
    CreateAI* s = Spawner(0, 3);
    ASSERT_EQ(s->HumansPool.size(), 3u);
    for (const auto& w : s->HumansPool) w->SetActive(true);
    // With all three walkers active there is nothing to hand out, so the object returned later can
    // only come from the destroyed entry.
    EXPECT_EQ(s->GetpooledHuman(), nullptr);
    GameObject* dead = s->HumansPool[1].get();
    engine::Object::DestroyImmediate(dead);
    GameObject* fresh = s->GetpooledHuman();
    ASSERT_NE(fresh, nullptr);
    // The copy takes over the slot of the destroyed walker, which keeps the pool at its size, and
    // it is made from the template that belongs to that slot.
    EXPECT_EQ(s->HumansPool[1].get(), fresh);
    EXPECT_FALSE(fresh->activeSelf());
    EXPECT_EQ(engine::Templates::TemplateOf(*fresh), content::kAmbientWalkerTemplates[1]);
}

}  // namespace
