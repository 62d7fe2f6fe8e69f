/*
 * Checks rectangles, axis-aligned boxes, rays and planes against small hand-worked shapes. Much of
 * it pins down what happens on a border: which edges belong to a shape, whether touching counts as
 * meeting, and what comes back for a zero size or a parallel ray. The box test changes its first
 * box step by step, so its later expectations depend on the earlier Encapsulate calls.
 */
#include <gtest/gtest.h>

#include "engine/math/Geometry.h"

using engine::Bounds;
using engine::Plane;
using engine::Ray;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

TEST(Rect, ContainsMinEdgesAndOverlapsStrictly) {
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({9.99f, 4.99f}));
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_FALSE(r.Contains({5, 5}));
    EXPECT_EQ(r.center(), Vec2(5, 2.5f));

    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    // Overlap needs a shared area, so neighbours in a grid don't overlap. The rectangle above
    // shares 9..10 x 4..5 and does.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // shares an edge only
    EXPECT_FALSE(r.Overlaps(Rect(-3, 6, 2, 2)));
    const Rect inverted(12, 6, -4, -3);  // covers 8..12 x 3..6
    // By default a negative size is not turned round, so no overlap is found. With the flag set
    // the ends are swapped first, and the two share 8..10 x 3..5.
    EXPECT_FALSE(r.Overlaps(inverted));
    EXPECT_TRUE(r.Overlaps(inverted, true));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

// The two edge rules side by side: the half-open one for grids, the inclusive
// one for the UI (a tap on a button's border counts).
TEST(Rect, TheTwoEdgeRulesDifferOnlyOnTheMaximumEdges) {
    struct Case {
        Vec2 point;
        bool halfOpen;
        bool inclusive;
    };
    const Rect r(2, 1, 4, 3);  // 2..6 x 1..4
    // Points on a minimum edge, inside and just outside give the same answer under both rules. The
    // three points with x = 6 or y = 4 are the ones that tell them apart.
    for (const Case& c : {Case{{2, 1}, true, true}, Case{{4, 2}, true, true}, Case{{6, 2}, false, true},
                          Case{{4, 4}, false, true}, Case{{6, 4}, false, true}, Case{{1.99f, 2}, false, false},
                          Case{{6.01f, 2}, false, false}, Case{{4, 4.01f}, false, false}}) {
        EXPECT_EQ(r.Contains(c.point), c.halfOpen) << c.point.x << "," << c.point.y;
        EXPECT_EQ(r.ContainsInclusive(c.point), c.inclusive) << c.point.x << "," << c.point.y;
    }
    // A rectangle of no size holds its one point only under the inclusive rule.
    EXPECT_FALSE(Rect(3, 3, 0, 0).Contains({3, 3}));
    EXPECT_TRUE(Rect(3, 3, 0, 0).ContainsInclusive({3, 3}));
}

TEST(Rect, IntersectAndNormalizedPoints) {
    const Rect r(0, 0, 10, 5);
    EXPECT_EQ(r.Intersect(Rect(8, 2, 5, 5)), Rect(8, 2, 2, 3));
    const Rect none = r.Intersect(Rect(20, 20, 1, 1));
    // Without a common area the size must be zero rather than negative. The position of such a
    // result is not checked.
    EXPECT_EQ(none.size(), Vec2(0, 0));
    EXPECT_EQ(r.PointAt({0.5f, 1.f}), Vec2(5, 5));
    EXPECT_EQ(r.NormalizedOf({5, 5}), Vec2(0.5f, 1.f));
    // A zero width has nothing to divide by, so x reads 0 instead of infinity, while y is still (2
    // - 1) / 2.
    EXPECT_EQ(Rect(1, 1, 0, 2).NormalizedOf({4, 2}), Vec2(0.f, 0.5f));
    EXPECT_EQ(Rect::MinMaxRect(Vec2(1, 2), Vec2(4, 6)), Rect(1, 2, 3, 4));
}

TEST(Bounds, EncapsulateContainAndClosestPoint) {
    // The constructor takes a centre and a full size, not half extents, so size 2 reaches 1 to
    // each side.
    Bounds b(Vec3(0, 0, 0), Vec3(2, 2, 2));
    EXPECT_EQ(b.min(), Vec3(-1, -1, -1));
    EXPECT_TRUE(b.Contains({1, 1, 1}));  // faces count
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));

    b.Encapsulate(Vec3(3, 0, 0));
    EXPECT_EQ(b.min(), Vec3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vec3(3, 1, 1));
    // The box is stored by its centre, so growing one side has to move it: x now runs from -1 to
    // 3, with its middle at 1.
    EXPECT_EQ(b.center, Vec3(1, 0, 0));
    b.Encapsulate(Bounds(Vec3(0, 5, 0), Vec3(1, 1, 1)));
    EXPECT_EQ(b.max(), Vec3(3, 5.5f, 1));

    Bounds unit(Vec3(0, 0, 0), Vec3(2, 2, 2));
    EXPECT_EQ(unit.ClosestPoint({5, 0.5f, -7}), Vec3(1, 0.5f, -1));
    EXPECT_EQ(unit.ClosestPoint({0.2f, 0.3f, 0.4f}), Vec3(0.2f, 0.3f, 0.4f));
    // The nearest point of the box is (1, 1, 0), which leaves 3 along x and 4 along y.
    EXPECT_FLOAT_EQ(unit.SqrDistance({4, 5, 0}), 9.f + 16.f);
    EXPECT_TRUE(unit.Intersects(Bounds(Vec3(2, 0, 0), Vec3(2, 2, 2))));  // touching
    EXPECT_FALSE(unit.Intersects(Bounds(Vec3(2.1f, 0, 0), Vec3(2, 2, 2))));
    // The amount is added to the full size, so each face moves out by half of it.
    unit.Expand(2.f);
    EXPECT_EQ(unit.size(), Vec3(4, 4, 4));
}

TEST(RayAndPlane, RaycastSidesAndDistances) {
    const Ray ray(Vec3(0, 10, 0), Vec3(0, -5, 0));
    // The direction is scaled to length 1, which makes GetPoint and the ray distances below plain
    // units of length.
    EXPECT_EQ(ray.direction, Vec3(0, -1, 0));
    EXPECT_EQ(ray.GetPoint(4), Vec3(0, 6, 0));

    const Plane ground(Vec3(0, 2, 0), Vec3(0, 1, 0));  // y = 1, normal up
    EXPECT_EQ(ground.normal, Vec3(0, 1, 0));
    // A point p lies on the plane when dot(normal, p) + distance is 0. With y = 1 and the normal
    // up, distance must be -1.
    EXPECT_FLOAT_EQ(ground.distance, -1.f);
    float enter = -1.f;
    EXPECT_TRUE(ground.Raycast(ray, enter));
    EXPECT_FLOAT_EQ(enter, 9.f);

    EXPECT_FALSE(ground.Raycast(Ray(Vec3(0, 10, 0), Vec3(0, 1, 0)), enter));  // plane behind
    // The output is written even when the call returns false: a plane behind the ray gives the
    // negative distance 1 - 10, and a parallel ray gives 0. Callers must test the return value,
    // not the distance.
    EXPECT_FLOAT_EQ(enter, -9.f);
    EXPECT_FALSE(ground.Raycast(Ray(Vec3(0, 10, 0), Vec3(1, 0, 0)), enter));  // parallel
    EXPECT_EQ(enter, 0.f);

    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    EXPECT_FALSE(ground.GetSide({0, -3, 0}));
    EXPECT_FALSE(ground.SameSide({0, 3, 0}, {5, -1, 2}));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({7, -4, 1}), -5.f);
    EXPECT_EQ(ground.ClosestPointOnPlane({7, -4, 1}), Vec3(7, 1, 1));
    EXPECT_EQ(ground.flipped().normal, Vec3(0, -1, 0));

    // Clockwise seen from above (left-handed): the normal points up.
    const Plane three(Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(1, 1, 0));
    // The edges from the first point are (0, 0, 1) and (1, 0, 0), and their cross product in that
    // order is (0, 1, 0). Swapping two points would flip the normal.
    EXPECT_EQ(three.normal, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(three.GetDistanceToPoint({0, 4, 0}), 3.f);
}

}  // namespace
