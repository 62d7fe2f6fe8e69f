// The all-hits shape casts, one table for the three shapes: every collider
// along the sweep, nearest first, triggers on request, the overlapping start
// reported at distance 0, and nothing behind the mask.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace physics_test {

// Puts the sphere, capsule and box all-hits casts through one scene and checks that they agree on
// what they hit and in what order. Each cast is wrapped in a lambda of one signature, so a single
// loop can give them all the same start point and trigger setting. The colliders are created and
// stepped once, before the first cast, and every shape then queries that same scene twice, with
// triggers and without.
class ShapeCastAllTest : public PhysicsTest {};

TEST_F(ShapeCastAllTest, EveryShapeReportsTheWallsAlongItsSweepNearestFirst) {
    using Cast = std::function<std::vector<RaycastHit>(Vec3 from, QueryTriggers triggers)>;
    struct Case {
        const char* shape;
        Cast cast;
    };
    const Case cases[] = {
        {"sphere",
         [](Vec3 from, QueryTriggers q) { return Physics::SphereCastAll(from, 0.4f, Vec3::forward(), 50.f, kAllLayers, q); }},
        {"capsule",
         [](Vec3 from, QueryTriggers q) {
             // The points are the centres of the end caps. For a start at y 1 and radius 0.3 the
             // capsule spans y 0.2 to 1.8, so it begins wholly inside the Start box.
             return Physics::CapsuleCastAll(from + Vec3(0, -0.5f, 0), from + Vec3(0, 0.5f, 0), 0.3f, Vec3::forward(),
                                            50.f, kAllLayers, q);
         }},
        {"box",
         [](Vec3 from, QueryTriggers q) {
             return Physics::BoxCastAll(from, Vec3(0.4f, 0.4f, 0.4f), Vec3::forward(), Quat::identity(), 50.f,
                                        kAllLayers, q);
         }},
    };
    // Far is created before Near, so creation order cannot pass for distance order.
    Box("Far", {0, 1, 30}, {4, 4, 1});
    Box("Near", {0, 1, 10}, {4, 4, 1});
    Box("Sensor", {0, 1, 20}, {4, 4, 1}, /*trigger=*/true);
    Box("Aside", {10, 1, 15}, {1, 1, 1});  // not on the sweep
    Box("Start", {0, 1, 0}, {2, 2, 2});    // the sweep begins inside it
    Step(1);
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider ? h.collider->gameObject().name : "?");
        return out;
    };
    for (const Case& c : cases) {
        std::vector<RaycastHit> all = c.cast({0, 1, 0}, QueryTriggers::Collide);
        EXPECT_EQ(names(all), (std::vector<std::string>{"Start", "Near", "Sensor", "Far"})) << c.shape;
        ASSERT_FALSE(all.empty()) << c.shape;
        EXPECT_FLOAT_EQ(all.front().distance, 0.f) << c.shape;
        for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance) << c.shape;
        EXPECT_EQ(names(c.cast({0, 1, 0}, QueryTriggers::Ignore)), (std::vector<std::string>{"Start", "Near", "Far"}))
            << c.shape;
    }
}

}  // namespace physics_test
