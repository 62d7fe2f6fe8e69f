// Rays, shape casts and overlaps: masks, trigger flags, ordering, buffers,
// rays from inside, meshes and their back faces.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Puts a few colliders down with the fixture's builders and checks what rays, shape casts,
// overlaps, closest points and bounds report for them. Most tests query in the same frame they
// build in, without a step, so a collider that was just added, moved, scaled or disabled has to be
// seen by the very next query. Results are mostly compared by object name, through Names for hits
// and a local lambda for overlaps. ClosestPointCases reuses the class as a parameterised fixture
// whose cases each add their own collider to an object at x = 10.
class QueryTest : public PhysicsTest {
protected:
    // Keeps the order of the hits, so it can check sorting as well as content. A hit without a
    // collider becomes "?" and fails the comparison instead of crashing the test.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.collider ? h.collider->gameObject().name : "?");
        return out;
    }
    static std::shared_ptr<CollisionMesh> Quad(float half) {
        // One square in the y = 0 plane, front face up.
        auto m = std::make_shared<CollisionMesh>();
        m->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
        // The winding decides which side is the front. For the first triangle (v1 - v0) x (v2 -
        // v0) = (0, 0, 2h) x (2h, 0, 2h) = (0, 4h², 0), which points up, and the second gives the
        // same. Swapping two indices would turn that face down.
        m->triangles = {0, 1, 2, 0, 2, 3};
        return m;
    }
};

}  // namespace

TEST_F(QueryTest, AllHitsAreSortedAndFiltered) {
    BoxRow();
    // The ray comes from the far end, so the nearest box is the one created last. Results left in
    // creation order would start with Box1 and fail.
    std::vector<RaycastHit> all = Physics::RaycastAll({30, 0, 0}, Vec3::left(), Physics::kInfinity, kAllLayers);
    ASSERT_EQ(all.size(), 12u);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);
    EXPECT_EQ(all.front().collider->gameObject().name, "Box12");
    // Triggers left out on request; the default mask skips "Ignore Raycast" only.
    auto solid = Names(Physics::RaycastAll({0, 0, 0}, Vec3::right(), 100, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(solid.size(), 10u);
    EXPECT_EQ(std::count(solid.begin(), solid.end(), "Box3"), 0);
    EXPECT_EQ(std::count(solid.begin(), solid.end(), "Box7"), 0);
    // The mask has every bit but 9 set. Both triggers still count here, so only Box10 drops out:
    // 12 - 1 = 11.
    auto masked = Names(Physics::RaycastAll({0, 0, 0}, Vec3::right(), 100, ~(1u << 9)));
    EXPECT_EQ(masked.size(), 11u);
    EXPECT_EQ(std::count(masked.begin(), masked.end(), "Box10"), 0);
    // The global flag decides UseGlobal.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vec3::right(), 100, kAllLayers).size(), 10u);
    // An explicit Collide overrides the global flag, which brings the two triggers back: 10 + 2 =
    // 12.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vec3::right(), 100, kAllLayers, QueryTriggers::Collide).size(), 12u);
}

TEST_F(QueryTest, NearestHitRespectsTriggersMaskAndLength) {
    BoxRow();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, Vec3::right(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Box3");
    EXPECT_TRUE(hit.collider->isTrigger());
    // With triggers ignored the ray passes through Box3 and stops at Box4, whose near face is at 8
    // - 0.25 = 7.75, so the distance from x = 5 is 2.75.
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, Vec3::right(), hit, Physics::kInfinity, kDefaultRaycastLayers,
                                 QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "Box4");
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
    EXPECT_EQ(hit.point, Vec3(7.75f, 0, 0));
    // Without a rigidbody the hit's transform is the collider's own. With one it is the body's, as
    // BodyPartsReportTheirColliderAndBody checks.
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
    EXPECT_FALSE(hit.rigidbody);
    // Box3 starts at x = 5.75, and a ray of length 0.5 ends at 5.5.
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, Vec3::right(), 0.5f));
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, Vec3::up()));
    // A zero direction is a miss, not an error.
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, Vec3::zero()));
    // The segment ends inside Box3 (5.75 to 6.25). The next one, from 6.5 to 7.5, fits in the gap
    // before Box4 at 7.75.
    EXPECT_TRUE(Physics::Linecast({5, 0, 0}, {6.f, 0, 0}));
    EXPECT_FALSE(Physics::Linecast({6.5f, 0, 0}, {7.5f, 0, 0}));
}

// The origin is inside both the box (2 to each side) and the ball (radius 3). The ray leaves
// through their surfaces without reporting either, so only Far is found to the right and nothing
// to the left.
TEST_F(QueryTest, RayFromInsideDoesNotReportTheCollider) {
    Box("Around", {0, 0, 0}, {4, 4, 4});
    Sphere("Ball", {0, 0, 0}, 3);
    Box("Far", {10, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::right(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Vec3::right())), std::vector<std::string>{"Far"});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::left()));
}

TEST_F(QueryTest, BodyPartsReportTheirColliderAndBody) {
    BoxCollider* hull = Box("Hull", {0, 0, 10}, {2, 2, 2});
    Rigidbody* rb = Body(*hull);
    rb->SetIsKinematic(true);
    // The turret has no body of its own, so it belongs to the hull's. Its local (0, 3, 0) puts it
    // at (0, 3, 10), clear above the hull, whose top is at y = 1, so each ray can meet just one of
    // the two.
    BoxCollider* turret = Box("Turret", {0, 3, 0}, {1, 1, 1}, false, &hull->transform());
    turret->gameObject().layer = 8;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vec3::forward(), hit));
    EXPECT_EQ(hit.collider.get(), turret);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(hit.transform(), &hull->transform());
    // The mask applies to each part's own layer.
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vec3::forward(), 100, ~(1u << 8)));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 100, ~(1u << 8)));
}

TEST_F(QueryTest, MeshHitsFrontFacesOnly) {
    GameObject* g = Object("Ground", {0, 0, 0});
    g->AddComponent<MeshCollider>()->SetSharedMesh(Quad(5));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, Vec3::down(), hit));
    EXPECT_NEAR(hit.distance, 10.f, 1e-3f);
    EXPECT_EQ(hit.normal, Vec3::up());
    EXPECT_FALSE(Physics::Raycast({1, -10, 1}, Vec3::up())) << "back face";
    // Scaled with its object.
    g->transform().SetLocalScale({3, 1, 3});
    // Scaling by 3 stretches the quad from 5 to 15 units each way, so (12, 12) now lies over it.
    // The query follows the scale without a step between.
    EXPECT_TRUE(Physics::Raycast({12, 10, 12}, Vec3::down()));
    // A bad mesh logs and collides as nothing.
    auto bad = std::make_shared<CollisionMesh>();
    bad->vertices = {{0, 0, 0}};
    // Indices 1 and 2 point past the single vertex.
    bad->triangles = {0, 1, 2};
    Object("Broken", {0, 50, 0})->AddComponent<MeshCollider>()->SetSharedMesh(bad);
    // The ray ends at y = 45. It passes the broken object at 50 but cannot reach the ground at 0,
    // which would give a hit for the wrong reason.
    EXPECT_FALSE(Physics::Raycast({0, 60, 0}, Vec3::down(), 15));
    EXPECT_EQ(Log::CountContaining("bad triangle indices", LogLevel::Warning), 1);
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInAndAllReportsItAtZero) {
    Box("Start", {0, 0, 0}, {2, 2, 2});
    Box("Wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    // The sphere starts inside Start, which a single cast skips. It touches the wall's face at z =
    // 9.5 when its centre is at 9, so the distance is 9 while the contact point is at 9.5.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vec3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 9.f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-2f);
    EXPECT_EQ(hit.normal, Vec3::back());
    auto all = Physics::SphereCastAll({0, 0, 0}, 0.5f, Vec3::forward());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name, "Start");
    // An overlap at the start has no travel and no surface to take a normal from, so it reports
    // distance 0 and the reverse of the cast direction.
    EXPECT_EQ(all[0].distance, 0.f);
    EXPECT_EQ(all[0].normal, Vec3::back());
    EXPECT_EQ(all[1].collider->gameObject().name, "Wall");
    // A capsule and a box find the wall at their own distances.
    ASSERT_TRUE(Physics::CapsuleCast({0, -1, 3}, {0, 1, 3}, 0.5f, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 6.f, 1e-2f);
    // The box is given by half extents: 9.5 - 1 - 3 = 5.5. Read as a full size, the same numbers
    // would give 6.
    ASSERT_TRUE(Physics::BoxCast({0, 0, 3}, {1, 1, 1}, Vec3::forward(), hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-2f);
    // A thin ray would pass beside a small target the sphere catches.
    Box("Post", {0.7f, 0, 20}, {0.2f, 2, 0.2f});
    // The post's near side is at x = 0.6, within the sphere's radius of 0.8 but beside a ray along
    // x = 0. Starting at z = 12 keeps the sphere clear of the wall, which ends at 10.5, so the
    // count is the post alone.
    EXPECT_EQ(Physics::SphereCastAll({0, 0, 12}, 0.8f, Vec3::forward()).size(), 1u);
    EXPECT_FALSE(Physics::Raycast({0, 0, 12}, Vec3::forward()));
}

TEST_F(QueryTest, OverlapsAreExactAndByIdAndMasks) {
    BoxCollider* a = Box("A", {0, 0, 0}, {1, 1, 1});
    // The corner nearest the origin is (0.9, 0.9), about 1.27 away.
    Box("B", {1.4f, 1.4f, 0}, {1, 1, 1});  // its corner is outside a sphere of 1.2, its box is not
    SphereCollider* c = Sphere("C", {-1.5f, 0, 0}, 0.5f, true);
    c->gameObject().layer = 9;
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> out;
        for (Collider* x : v) out.push_back(x->gameObject().name);
        return out;
    };
    // C's surface comes within 1.0 of the origin, so it counts although its centre is 1.5 away.
    // The order expected is the order of creation.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.2f)), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.2f, kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.2f, ~(1u << 9))), (std::vector<std::string>{"A"}));
    Collider* buf[1];
    // Two colliders overlap but the buffer holds one. The result is the number written, and the
    // first in order, A, gets the place.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.2f, buf), 1);
    EXPECT_EQ(buf[0], a);
    // An oriented box: turned 45 degrees it reaches the corner of B.
    EXPECT_EQ(names(Physics::OverlapBox({1.4f, 0, 0}, {0.3f, 0.3f, 0.3f})), (std::vector<std::string>{}));
    // The long half extent of 0.9 now runs along the diagonal, from about (0.26, 0.26) to (1.54,
    // 1.54), over A's corner at (0.5, 0.5) and B's at (0.9, 0.9). Unturned, the box would span y
    // from 0.85 to 0.95 and miss A.
    EXPECT_EQ(names(Physics::OverlapBox({0.9f, 0.9f, 0}, {0.9f, 0.05f, 0.3f}, Quat::Euler(0, 0, 45))),
              (std::vector<std::string>{"A", "B"}));
    // The capsule reaches x = -2.5 + 0.6 = -1.9, just past C's edge at -2.
    EXPECT_EQ(names(Physics::OverlapCapsule({-3, 0, 0}, {-2.5f, 0, 0}, 0.6f)), (std::vector<std::string>{"C"}));
    // C is the only collider in reach, and it is a trigger, so the same check with triggers
    // ignored finds nothing.
    EXPECT_TRUE(Physics::CheckSphere({-2.1f, 0, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({-2.1f, 0, 0}, 0.2f, kDefaultRaycastLayers, QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::CheckSphere({5, 5, 5}, 1));
    EXPECT_TRUE(Physics::CheckBox({0, 0.9f, 0}, {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Physics::CheckCapsule({0, 3, 0}, {0, 0.4f, 0}, 0.2f));
}

// No step runs between a change and the query after it, so switching the component or the whole
// object must take effect at once, in both directions.
TEST_F(QueryTest, DisabledAndInactiveCollidersAreNotFound) {
    BoxCollider* a = Box("A", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward()));
    a->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward()));
    a->SetEnabled(true);
    a->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward()));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1).empty());
    a->gameObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward()));
}

// One shape to test. The maker gets the whole object rather than returning a description, so a
// case can also turn or scale it. Both points are in world space.
struct ClosestCase {
    const char* name;
    std::function<Collider*(GameObject&)> make;
    Vec3 query, expected;
};

class ClosestPointCases : public QueryTest, public testing::WithParamInterface<ClosestCase> {};

// A point inside the shape comes back unchanged, as the "box inside" case expects, instead of
// being pushed out to the surface.
TEST_P(ClosestPointCases, NearestPointOfTheShape) {
    GameObject* g = Object("Shape", {10, 0, 0});
    Collider* c = GetParam().make(*g);
    EXPECT_EQ(c->ClosestPoint(GetParam().query), GetParam().expected)
        << c->ClosestPoint(GetParam().query).ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPointCases,
    testing::Values(
        ClosestCase{"box face", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); }, {10, 5, 0}, {10, 0.5f, 0}},
        ClosestCase{"box inside", [](GameObject& g) -> Collider* { return g.AddComponent<BoxCollider>(); }, {10.1f, 0.2f, 0}, {10.1f, 0.2f, 0}},
        ClosestCase{"rotated box corner",
                    [](GameObject& g) -> Collider* {
                        // Turned 45 degrees, a unit box points an edge at the query, and that edge
                        // is 0.5 x √2 = 0.7071 from the centre.
                        g.transform().SetEulerAngles({0, 45, 0});
                        return g.AddComponent<BoxCollider>();
                    },
                    {15, 0, 0}, {10.70710678f, 0, 0}},
        ClosestCase{"sphere with centre",
                    [](GameObject& g) -> Collider* {
                        auto* s = g.AddComponent<SphereCollider>();
                        // The centre is local, so the ball sits at (10, 2, 0) and its top is at 2
                        // + 0.5.
                        s->SetCenter({0, 2, 0});
                        return s;
                    },
                    {10, 10, 0}, {10, 2.5f, 0}},
        ClosestCase{"capsule side",
                    [](GameObject& g) -> Collider* {
                        auto* c = g.AddComponent<CapsuleCollider>();
                        c->SetDirection(2);
                        // The height includes the round ends: with radius 0.5 the straight part
                        // runs to z = 1.5 on each side. The query at z = 1 is therefore beside the
                        // cylinder, and the answer keeps its z.
                        c->SetHeight(4);
                        return c;
                    },
                    {13, 0, 1}, {10.5f, 0, 1}},
        ClosestCase{"scaled sphere",
                    [](GameObject& g) -> Collider* {
                        g.transform().SetLocalScale({2, 2, 2});
                        return g.AddComponent<SphereCollider>();
                    },
                    {20, 0, 0}, {11, 0, 0}},
        ClosestCase{"convex mesh",
                    [](GameObject& g) -> Collider* {
                        auto m = std::make_shared<CollisionMesh>();
                        for (float x : {-1.f, 1.f}) {
                            for (float y : {-1.f, 1.f}) {
                                for (float z : {-1.f, 1.f}) m->vertices.push_back({x, y, z});
                            }
                        }
                        auto* mc = g.AddComponent<MeshCollider>();
                        mc->SetSharedMesh(m);
                        // The mesh has eight corners and no triangles, so its shape comes from the
                        // hull around the points.
                        mc->SetConvex(true);
                        return mc;
                    },
                    {10, -4, 0}, {10, -1, 0}}),
    [](const testing::TestParamInfo<ClosestCase>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of the readable
        // case names are replaced.
        std::string n = info.param.name;
        for (char& ch : n) {
            if (ch == ' ') ch = '_';
        }
        return n;
    });

TEST_F(QueryTest, BoundsFollowShapeRotationAndScale) {
    BoxCollider* b = Box("B", {1, 2, 3}, {2, 4, 6});
    Bounds bb = b->bounds();
    EXPECT_EQ(bb.center, Vec3(1, 2, 3));
    EXPECT_EQ(bb.size(), Vec3(2, 4, 6));
    b->transform().SetEulerAngles({0, 90, 0});
    EXPECT_EQ(b->bounds().size(), Vec3(6, 4, 2));
    // The scale is along the box's own x axis, which the 90 degree turn laid along world z. So z
    // grows from 2 to 4 and x stays 6.
    b->transform().SetLocalScale({2, 1, 1});
    EXPECT_EQ(b->bounds().size(), Vec3(6, 4, 4));
    // The point is clamped to the world bounds: 1 + 6 / 2 = 4.
    EXPECT_EQ(b->ClosestPointOnBounds({100, 2, 3}), Vec3(4, 2, 3));
    b->SetEnabled(false);
    EXPECT_EQ(b->bounds().size(), Vec3::zero());
    GameObject* g = Object("Capsule", {0, 0, 0});
    auto* c = g->AddComponent<CapsuleCollider>();
    c->SetDirection(0);
    c->SetHeight(3);
    EXPECT_EQ(c->bounds().size(), Vec3(3, 1, 1));
}

// A probe centred on a capsule's own axis lies inside it: overlaps find the
// capsule, a single cast skips it and finds what stands beyond. (On the axis
// the shapes' cores meet, the case where exact collision tests are weakest.)
TEST_F(QueryTest, AProbeOnACapsulesAxisIsInsideIt) {
    for (bool body : {false, true}) {
        SCOPED_TRACE(body ? "the capsule on a kinematic body" : "a lone capsule");
        // The second round stands 10 units aside because the first round's wall stays in the
        // world.
        const float x = body ? 10.f : 0.f;
        GameObject* g = Object("Capsule", {x, 0.9f, 0});
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        if (body) Body(*capsule, 70)->SetIsKinematic(true);
        Box("Wall", {x, 1, 3}, {2, 2, 0.2f});
        Step(1);
        // The capsule's core segment runs from 0.9 - 0.6 = 0.3 to 1.5, so all three heights lie on
        // it.
        for (float y : {0.6f, 0.9f, 1.2f}) {
            SCOPED_TRACE(y);
            auto found = Physics::OverlapSphere({x, y, 0}, 0.25f);
            EXPECT_NE(std::find(found.begin(), found.end(), capsule), found.end());
            RaycastHit hit;
            ASSERT_TRUE(Physics::SphereCast({x, y, 0}, 0.25f, Vec3::forward(), hit, 5.f));
            EXPECT_EQ(hit.collider->gameObject().name, "Wall");
            // The wall's face is at 3 - 0.1 = 2.9, less the probe's radius of 0.25.
            EXPECT_NEAR(hit.distance, 2.65f, 0.02f);
        }
        // Before "::" the compiler looks up only types and namespaces, so this names the engine's
        // class and not the fixture's Object builder.
        Object::Destroy(g);
        Step(1);
    }
}
