// The step: free fall and rest, time scale 0, determinism, transform pushes.
#include <cmath>
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class WorldTest : public PhysicsTest {};

struct Trace {
    std::vector<Vec3> positions;
    std::vector<std::string> events;
};

// A small scene with stacking, a kinematic pusher and a trigger, stepped for a second.
Trace RunScene() {
    Trace trace;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject* g = GameObject::Create("Crate" + std::to_string(i));
        g->transform().SetPosition({0.3f * float(i % 2), 0.6f + 1.05f * float(i), 0.1f * float(i)});
        g->transform().SetEulerAngles({0, 17.f * float(i), 0});
        g->AddComponent<BoxCollider>();
        bodies.push_back(g->AddComponent<Rigidbody>());
    }
    GameObject* zone = GameObject::Create("Zone");
    zone->transform().SetPosition({0, 1, 0});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* rec = zone->AddComponent<Recorder>();
    Engine& e = Engine::Current();
    for (int i = 0; i < 100; ++i) {
        bodies[0]->AddForce({30, 0, 0});
        e.Frame(0.01);
    }
    for (Rigidbody* rb : bodies) trace.positions.push_back(rb->position());
    for (const auto& h : rec->heard) trace.events.push_back(h.what + ":" + h.other + "@" + std::to_string(h.frame));
    return trace;
}

}  // namespace

TEST_F(WorldTest, DroppedSphereLandsOnTimeAndRests) {
    Floor();
    const float radius = 0.5f, height = 10.f;
    SphereCollider* ball = Sphere("Ball", {0, height + radius, 0}, radius);
    Rigidbody* rb = Body(*ball);
    auto* rec = ball->gameObject().AddComponent<Recorder>();
    StepSeconds(4.0);
    ASSERT_GE(rec->Count("CollisionEnter", "Floor"), 1);
    const Heard& first = rec->heard.front();
    EXPECT_EQ(first.what, "CollisionEnter");
    const float freeFall = std::sqrt(2.f * height / 9.81f);
    EXPECT_NEAR(first.time, freeFall, 0.01f) << "landed at " << first.time << " s, free fall says " << freeFall;
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    EXPECT_EQ(rec->Count("CollisionExit"), 0) << "no bounce at bounciness 0";
    EXPECT_NEAR(rb->position().y, radius, 0.03f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_GT(rec->Count("CollisionStay"), 100) << "stay goes on while the ball sleeps";
}

TEST_F(WorldTest, NothingMovesAtTimeScaleZero) {
    Floor();
    Rigidbody* rb = Body(*Sphere("Ball", {0, 5, 0}, 0.5f));
    rb->SetVelocity({3, 0, 0});
    Time::SetTimeScale(0);
    Step(50);
    EXPECT_EQ(rb->position(), Vec3(0, 5, 0));
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 0));
    Time::SetTimeScale(1);
    Step(10);
    EXPECT_LT(rb->position().y, 5.f);
    EXPECT_GT(rb->position().x, 0.2f);
}

TEST_F(WorldTest, SameInputsGiveTheSameRun) {
    Trace a = RunScene();
    RestartEngine();
    Time::SetFixedDeltaTime(0.01f);
    Trace b = RunScene();
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (size_t i = 0; i < a.positions.size(); ++i) {
        EXPECT_EQ(a.positions[i].x, b.positions[i].x);
        EXPECT_EQ(a.positions[i].y, b.positions[i].y);
        EXPECT_EQ(a.positions[i].z, b.positions[i].z);
    }
    EXPECT_EQ(a.events, b.events);
    EXPECT_FALSE(a.events.empty());
}

TEST_F(WorldTest, TransformWritesReachStepsAndQueries) {
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // Moved, scaled and resized between queries, without a step.
    wall->transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    wall->transform().SetLocalScale({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
    wall->SetSize({4, 4, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 12.5f, 1e-3f);
    // A parent's move carries its child collider.
    GameObject* holder = GameObject::Create("Holder");
    wall->transform().SetParent(&holder->transform());
    holder->transform().SetPosition({0, 100, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward()));
    EXPECT_TRUE(Physics::Raycast({0, 100, 0}, Vec3::forward()));
}

TEST_F(WorldTest, DynamicBodyWritesItsPoseAndTeleportsOnWrites) {
    Floor();
    Rigidbody* rb = Body(*Box("Crate", {0, 3, 0}, {1, 1, 1}));
    Step(20);
    float y = rb->transform().position().y;
    EXPECT_LT(y, 3.f);
    EXPECT_EQ(rb->position(), rb->transform().position());
    rb->transform().SetPosition({5, 10, 0});
    Step(1);
    EXPECT_NEAR(rb->position().x, 5.f, 1e-4f);
    EXPECT_GT(rb->position().y, 9.f);
}

TEST_F(WorldTest, QueriesBetweenMovesOfAModelSeeEachMove) {
    // A character-like tree: a kinematic body on the root, a solid box and a
    // trigger on children, a chain of bones with a box at its end. Queries
    // back to back, each after a move of some part of it, see that move.
    GameObject* root = Object("Model", {0, 0, 0});
    Body(*root->AddComponent<BoxCollider>())->SetIsKinematic(true);
    BoxCollider* chest = Box("Chest", {0, 2, 0}, {1, 1, 1}, false, &root->transform());
    BoxCollider* sensor = Box("Sensor", {0, 0, 3}, {1, 1, 1}, true, &root->transform());
    GameObject* arm = Object("Arm", {0, 4, 0}, &root->transform());
    GameObject* hand = Object("Hand", {0, 0, 0}, &arm->transform());
    BoxCollider* fist = Box("Fist", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &hand->transform());
    const auto hitAt = [](Vec3 from, Vec3 dir, const Collider* want) {
        RaycastHit hit;
        return Physics::Raycast(from, dir, hit, 50.f, kAllLayers, QueryTriggers::Collide) && hit.collider.get() == want;
    };
    ASSERT_TRUE(hitAt({-10, 2, 0}, Vec3::right(), chest));
    ASSERT_TRUE(hitAt({-10, 4, 0}, Vec3::right(), fist));
    struct Move {
        const char* what;
        std::function<void()> move;
        Vec3 from;
        const Collider* seen;
    };
    const Move moves[] = {
        {"the root", [&] { root->transform().SetPosition({0, 0, 10}); }, {-10, 2, 10}, chest},
        {"the root again", [&] { root->transform().SetPosition({0, 0, 20}); }, {-10, 2, 20}, chest},
        {"a child, then its parent", [&] {
             hand->transform().SetLocalPosition({0, 1, 0});
             arm->transform().SetLocalPosition({0, 5, 0});
         }, {-10, 6, 20}, fist},
        {"a bone alone", [&] { hand->transform().SetLocalPosition({0, 2, 0}); }, {-10, 7, 20}, fist},
        {"a new collider under the moved root", [&] {
             Box("Knee", {0, 9, 0}, {1, 1, 1}, false, &root->transform());
             root->transform().SetPosition({0, 0, 30});
         }, {-10, 2, 30}, chest},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        EXPECT_TRUE(hitAt(m.from, Vec3::right(), m.seen));
        EXPECT_TRUE(hitAt(m.from, Vec3::right(), m.seen)) << "a second query right after";
    }
    RaycastHit knee;
    ASSERT_TRUE(Physics::Raycast({-10, 9, 30}, Vec3::right(), knee, 50.f));
    EXPECT_EQ(knee.collider->gameObject().name, "Knee");
    EXPECT_FALSE(Physics::Raycast({-10, 2, 20}, Vec3::right(), 50.f)) << "nothing left where it was";
    // A collider switched off under the moved tree leaves the queries.
    chest->SetEnabled(false);
    root->transform().SetPosition({0, 0, 40});
    EXPECT_FALSE(Physics::Raycast({-10, 2, 40}, Vec3::right(), 50.f));
    EXPECT_TRUE(hitAt({-10, 7, 40}, Vec3::right(), fist));
    // Queries that leave triggers out come first; then one that asks for
    // them, and the step, find the sensor where its model went.
    root->transform().SetPosition({0, 0, 50});
    EXPECT_FALSE(Physics::Raycast({-10, 0, 53}, Vec3::right(), 50.f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_TRUE(hitAt({-10, 7, 50}, Vec3::right(), fist));
    EXPECT_TRUE(hitAt({-10, 0, 53}, Vec3::right(), sensor));
    auto* heard = sensor->gameObject().AddComponent<Recorder>();
    Box("Post", {0, 0, 63}, {1, 1, 1});
    root->transform().SetPosition({0, 0, 60});
    EXPECT_FALSE(Physics::Raycast({-10, 0, 63}, Vec3::right(), 5.f, kAllLayers, QueryTriggers::Ignore));
    Step(1);
    EXPECT_EQ(heard->Count("TriggerEnter", "Post"), 1);
}

TEST_F(WorldTest, AWriteOfTheSamePoseLeavesABodyAlone) {
    Floor();
    Rigidbody* rb = Body(*Box("Crate", {0, 0.5f, 0}, {1, 1, 1}));
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) Step(1);
    ASSERT_TRUE(rb->IsSleeping());
    // An animator setting the pose the body already has, every frame.
    for (int i = 0; i < 300; ++i) {
        rb->transform().SetPositionAndRotation(rb->transform().position(), rb->transform().rotation());
        Step(1);
    }
    EXPECT_TRUE(rb->IsSleeping()) << "no teleport, no wake-up";
    // A real write still places it, and it falls from there.
    rb->transform().SetPosition({0, 5, 0});
    Step(10);
    EXPECT_LT(rb->position().y, 5.f);
    EXPECT_GT(rb->position().y, 4.f);
    EXPECT_LT(rb->velocity().y, -0.5f);
}

TEST_F(WorldTest, PersistentObjectsShareTheWorldWithTheActiveScene) {
    engine().AddToBuild("A", [](Scene&) {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    });
    engine().LoadSceneNow(0);
    SphereCollider* ball = Sphere("Ball", {0, 2, 0}, 0.5f);
    Rigidbody* rb = Body(*ball);
    DontDestroyOnLoad(&ball->gameObject());
    Step(150);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
    // A reload takes the floor away and brings a new one; the ball stays on it.
    engine().LoadSceneNow(0);
    Step(100);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
}

TEST_F(WorldTest, QueriesAfterAStepFindWhereBodiesWent) {
    // A fast ball bounces straight back off a wall it touches: within one
    // step it ends outside the bounds the step started from, and the first
    // query after the step must look where it went.
    PhysicMaterial bouncy;
    bouncy.bounciness = 1;
    bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
    Box("Wall", {1, 0, 0}, {1, 4, 4})->SetSharedMaterial(bouncy);
    SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    ball->SetSharedMaterial(bouncy);
    Rigidbody* rb = Body(*ball);
    rb->SetUseGravity(false);
    rb->SetVelocity({300, 0, 0});
    Step(1);
    float x = rb->position().x;
    ASSERT_LT(x, -1.5f);
    EXPECT_TRUE(Physics::Raycast({x, 5, 0}, Vec3::down(), 10.f));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down(), 10.f));
    // A script's move between steps reaches queries at once.
    rb->SetVelocity(Vec3::zero());
    rb->transform().SetPosition({-10, 0, 0});
    EXPECT_TRUE(Physics::Raycast({-10, 5, 0}, Vec3::down(), 10.f));
}
