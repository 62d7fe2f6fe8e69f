// How colliders join and leave bodies, the other shapes on bodies, and the
// debug-draw hook.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// A collider belongs to the nearest body at or above it in the tree. The tests watch that bond
// from several sides: attachedRigidbody, the body a ray hit reports, the mass properties and the
// motion of the parts.
class CompoundTest : public PhysicsTest {
protected:
    // Only the eight corners and no triangles, so this mesh serves a convex collider, whose shape
    // is the hull of its points.
    static std::shared_ptr<CollisionMesh> Cube(float half) {
        auto m = std::make_shared<CollisionMesh>();
        for (float x : {-half, half}) {
            for (float y : {-half, half}) {
                for (float z : {-half, half}) m->vertices.push_back({x, y, z});
            }
        }
        return m;
    }
    static std::shared_ptr<CollisionMesh> Plate(float half) {
        auto m = std::make_shared<CollisionMesh>();
        m->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
        // Wound so that both normals point up, the side on which things stand.
        m->triangles = {0, 1, 2, 0, 2, 3};
        return m;
    }
};

}  // namespace

TEST_F(CompoundTest, BodyAddedLaterTakesTheCollidersAndGivesThemBack) {
    BoxCollider* box = Box("Crate", {0, 5, 0}, {1, 1, 1});
    BoxCollider* lid = Box("Lid", {0, 1, 0}, {1, 0.2f, 1}, false, &box->transform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vec3::down(), hit));
    EXPECT_FALSE(hit.rigidbody);
    // The ray below is cast with no step in between, so the new body must take over colliders that
    // already exist, its own and its child's, at once.
    Rigidbody* rb = box->gameObject().AddComponent<Rigidbody>();
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vec3::down(), hit));
    // The lid's top is at 5 + 1 + 0.1 = 6.1, above the crate's at 5.5, so a ray from above meets
    // the lid first.
    EXPECT_EQ(hit.collider.get(), lid);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(lid->attachedRigidbody(), rb);
    Step(30);
    EXPECT_LT(box->transform().position().y, 5.f) << "falls with its parts";
    EXPECT_NEAR(lid->transform().position().y - box->transform().position().y, 1.f, 1e-4f);
    Object::Destroy(rb);
    EXPECT_EQ(lid->attachedRigidbody(), nullptr) << "marked for destruction: no longer the lid's body";
    // The step frees the marked body, and only then is the height read that must no longer change.
    Step(1);
    float y = box->transform().position().y;
    Step(10);
    EXPECT_EQ(box->transform().position().y, y) << "static again";
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vec3::down(), hit));
    EXPECT_FALSE(hit.rigidbody);
}

TEST_F(CompoundTest, ReparentedColliderJoinsAndLeavesABody) {
    Floor();
    Rigidbody* cart = Body(*Box("Cart", {0, 0.5f, 0}, {2, 1, 2}), 10);
    BoxCollider* load = Box("Load", {10, 0.5f, 0}, {1, 1, 1});
    Step(10);
    load->transform().SetParent(&cart->transform());
    // Local to the cart, so the load's centre sits 1 m above the cart's.
    load->transform().SetLocalPosition({0, 1, 0});
    Step(1);
    EXPECT_EQ(load->attachedRigidbody(), cart);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.rigidbody.get(), cart);
    // Mass is spread by volume: the cart has 2 * 1 * 2 = 4 and the load 1, so the centre moves up
    // by (4 * 0 + 1 * 1) / 5 = 0.2.
    EXPECT_NEAR(cart->centerOfMass().y, 0.2f, 0.01f) << "a fifth of the volume one metre up";
    cart->SetVelocity({2, 0, 0});
    Step(20);
    // Without friction the cart would cover 2 m/s * 0.2 s = 0.4 m. The lower bound leaves room for
    // what the floor takes away.
    EXPECT_GT(load->transform().position().x, 0.2f) << "rides along";
    load->transform().SetParent(nullptr);
    Step(1);
    EXPECT_EQ(load->attachedRigidbody(), nullptr);
    EXPECT_NEAR(cart->centerOfMass().y, 0.f, 1e-3f);
}

TEST_F(CompoundTest, TriggerPartsAddNoMass) {
    BoxCollider* body = Box("Body", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(*body, 4);
    // Read before the sensor exists, so the exact comparison below shows that adding it changed
    // nothing.
    Vec3 inertia = rb->inertiaTensor();
    // Large and far out on purpose: with 27 times the body's volume at 5 m, counting it would move
    // the centre of mass by about 4.8 m.
    Box("Sensor", {0, 0, 5}, {3, 3, 3}, true, &body->transform());
    EXPECT_EQ(rb->centerOfMass(), Vec3::zero());
    EXPECT_EQ(rb->inertiaTensor(), inertia);
}

TEST_F(CompoundTest, OtherShapesRestOnTheFloor) {
    Floor();
    GameObject* hull = Object("Hull", {0, 3, 0});
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->SetSharedMesh(Cube(0.5f));
    // The mesh has no triangles, so it can collide only as a hull.
    mc->SetConvex(true);
    Rigidbody* hullBody = hull->AddComponent<Rigidbody>();
    GameObject* pill = Object("Pill", {3, 3, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->SetHeight(2);
    cap->SetRadius(0.4f);
    cap->SetDirection(0);  // lying along x
    Rigidbody* pillBody = pill->AddComponent<Rigidbody>();
    Step(300);
    EXPECT_NEAR(hullBody->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(pillBody->position().y, 0.4f, 0.03f);
    // The hull landed flat. A tilted cube would have world bounds taller than 1 m.
    EXPECT_NEAR(mc->bounds().size().y, 1.f, 0.02f);
}

TEST_F(CompoundTest, MeshOnAKinematicBodyCarriesWhatStandsOnIt) {
    GameObject* lift = Object("Lift", {0, 0, 0});
    // Left as a triangle mesh rather than made convex, which works here because the body that
    // carries it is kinematic.
    lift->AddComponent<MeshCollider>()->SetSharedMesh(Plate(3));
    Rigidbody* liftBody = lift->AddComponent<Rigidbody>();
    liftBody->SetIsKinematic(true);
    Rigidbody* crate = Body(*Box("Crate", {0, 0.5f, 0}, {1, 1, 1}));
    Step(20);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
    for (int i = 0; i < 100; ++i) {
        // One centimetre per 0.01 s step is a lift at 1 m/s, and 100 steps raise it by 1 m. The
        // crate must follow through contact alone, since it is not a child of the lift.
        liftBody->MovePosition(liftBody->position() + Vec3(0, 0.01f, 0));
        Step(1);
    }
    EXPECT_NEAR(liftBody->position().y, 1.f, 1e-3f);
    EXPECT_NEAR(crate->position().y, 1.5f, 0.05f) << "lifted";
    RaycastHit hit;
    // Over the 6 m plate but clear of the crate, which covers only x and z within 0.5 of the
    // middle.
    ASSERT_TRUE(Physics::Raycast({2, 5, 2}, Vec3::down(), hit));
    EXPECT_EQ(hit.rigidbody.get(), liftBody);
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
}

TEST_F(CompoundTest, DebugDrawSendsLinesWhileASinkIsSet) {
    Box("Box", {0, 0, 0}, {1, 1, 1});
    int lines = 0;
    Physics::SetDebugLineSink([&](Vec3, Vec3, Color) { ++lines; });
    Physics::DebugDraw();
    EXPECT_GE(lines, 12) << "a box's edges";
    // The sink holds a reference to the local counter, so it must be cleared before this test
    // returns.
    Physics::SetDebugLineSink(nullptr);
    lines = 0;
    Physics::DebugDraw();
    EXPECT_EQ(lines, 0);
}

TEST_F(CompoundTest, BadSettingsAreRefused) {
    Rigidbody* rb = Body(*Box("Box", {0, 0, 0}, {1, 1, 1}), 2);
    rb->SetMass(-1);
    EXPECT_EQ(rb->mass(), 2.f);
    // A refused value leaves the old one in place, here the zero velocity the body started with.
    rb->SetVelocity({std::nanf(""), 0, 0});
    EXPECT_EQ(rb->velocity(), Vec3::zero());
    EXPECT_GE(Log::CountContaining("mass must be positive", LogLevel::Warning), 1);
    auto* cap = Object("Cap", {5, 0, 0})->AddComponent<CapsuleCollider>();
    cap->SetDirection(7);
    // Direction is an axis index. 7 names no axis, so the default of 1 stays.
    EXPECT_EQ(cap->direction(), 1);
    // Degenerate sizes still give a working, tiny shape.
    BoxCollider* flat = Box("Flat", {0, 0, 10}, {0, 0, 0});
    // The ray starts inside Box, which it does not report, and ends 1 m short of Flat's centre. A
    // hit would mean that the zero size had produced a large shape.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 9.f));
    (void)flat;
    Physics::IgnoreLayerCollision(40, 2);
    EXPECT_GE(Log::CountContaining("layers must be 0..31", LogLevel::Warning), 1);
}

TEST_F(CompoundTest, BodyInsideAnotherBodysTreeKeepsItsOwnPose) {
    // The inner body registers first, so a write-back in registration order
    // would let the outer body's write carry it along a second time; the
    // same for the poses interpolation shows.
    frameDelta = 1.0 / 60.0;
    for (bool interpolated : {false, true}) {
        SCOPED_TRACE(interpolated);
        // The first pair is still falling when the second case starts, so the second gets its own
        // place 20 m away.
        float x = interpolated ? 20.f : 0.f;
        GameObject* outer = Object("Outer", {x, 10, 0});
        // Placed 2 m to the side, so the two shapes do not touch and nothing but gravity acts on
        // either body.
        GameObject* inner = Object("Inner", {2, 0, 0}, &outer->transform());
        inner->AddComponent<SphereCollider>();
        Rigidbody* innerBody = inner->AddComponent<Rigidbody>();
        outer->AddComponent<BoxCollider>();
        Rigidbody* outerBody = outer->AddComponent<Rigidbody>();
        auto mode = interpolated ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
        innerBody->SetInterpolation(mode);
        outerBody->SetInterpolation(mode);
        // These are frames of 1/60 s, not fixed steps: 30 of them make 0.5 s and a drop of about
        // 1.2 m, from 10 to below 9.
        Step(30);  // both fall freely, side by side
        EXPECT_LT(outerBody->position().y, 9.f);
        EXPECT_NEAR(innerBody->position().y, outerBody->position().y, 1e-3f);
        EXPECT_NEAR(innerBody->position().x, x + 2.f, 1e-3f);
        EXPECT_NEAR(inner->transform().position().y, outer->transform().position().y, 1e-3f);
    }
}
