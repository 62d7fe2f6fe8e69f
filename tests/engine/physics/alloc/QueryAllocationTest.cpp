// Queries that promise not to allocate. This executable counts every heap
// allocation (tests/support/alloc), so it holds only such tests.
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace engine;
using namespace physics_test;

namespace {

class QueryTest : public PhysicsTest {};

}  // namespace

TEST_F(QueryTest, BufferedRayTakesTheNearestTenWithoutAllocating) {
    BoxRow();
    RaycastHit buffer[10];
    // Warm up: the first query builds the world's caches.
    Physics::RaycastNonAlloc({0, 0, 0}, Vec3::right(), buffer, Physics::kInfinity, kAllLayers);
    int n = 0, allocations = 0;
    {
        test::AllocationCounter counter;
        n = Physics::RaycastNonAlloc({0, 0, 0}, Vec3::right(), buffer, Physics::kInfinity, kAllLayers);
        allocations = counter.count();
    }
    EXPECT_EQ(n, 10);
    EXPECT_EQ(allocations, 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(buffer[i].collider->gameObject().name, "Box" + std::to_string(i + 1));
        EXPECT_NEAR(buffer[i].distance, 2.f * float(i + 1) - 0.25f, 1e-3f);
        EXPECT_EQ(buffer[i].normal, Vec3::left());
    }
}
