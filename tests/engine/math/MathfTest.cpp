/*
 * Checks the scalar and vector helpers: wrapping of angles and ranges, interpolation, rounding,
 * damped motion and the nearest point on a box. Most tests run tables of inputs that sit on the
 * awkward values, such as half turns, negative times, ties and zero lengths. The damping tests
 * instead call the function frame after frame, feeding position and velocity back in, and check a
 * bound at each step as well as the final place.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace Mathf = engine::Mathf;
using engine::Quat;
using engine::Vec3;

namespace {

TEST(Mathf, AnglesWrapToMinus180To180) {
    struct Case { float current, target, delta; };
    // The result lies above -180 and up to 180 inclusive, so a half turn reads +180 whichever way
    // it was asked for. One degree more, 0 to 181, turns into -179.
    const Case cases[] = {
        {350.f, 10.f, 20.f}, {10.f, 350.f, -20.f}, {0.f, 180.f, 180.f}, {0.f, -180.f, 180.f},
        {0.f, 540.f, 180.f}, {720.f, 1.f, 1.f}, {-90.f, 90.f, 180.f}, {30.f, 30.f, 0.f}, {0.f, 181.f, -179.f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    }
    EXPECT_NEAR(Mathf::NormalizeAngle(350.f), -10.f, 1e-4f);
    EXPECT_NEAR(Mathf::NormalizeAngle(-190.f), 170.f, 1e-4f);
    EXPECT_NEAR(Mathf::NormalizeAngle(180.f), 180.f, 1e-4f);
    // The result is the start plus a part of the shortest difference, and it is not wrapped back:
    // 350 + 0.5 * 20 = 360, and a full step gives 370 rather than 10.
    EXPECT_NEAR(Mathf::LerpAngle(350.f, 10.f, 0.5f), 360.f, 1e-4f);  // through 0, not through 180
    EXPECT_NEAR(Mathf::LerpAngle(350.f, 10.f, 2.f), 370.f, 1e-4f);   // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.f, 10.f, 5.f), 355.f, 1e-4f);
    // Once the step covers the whole gap of 20 the target itself is returned, so this is 10 and
    // not 370 as in the interpolation above.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.f, 10.f, 50.f), 10.f, 1e-4f);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case { float t, length, repeat, pingPong; };
    // Repeat counts up from the period's start for negative times too, so -0.5 in length 3 is 2.5.
    // PingPong has a period of twice the length: 7 in length 2 is 3 into a period of 4, and reads
    // 4 - 3 = 1.
    const Case cases[] = {
        {0.f, 3.f, 0.f, 0.f}, {2.5f, 3.f, 2.5f, 2.5f}, {3.5f, 3.f, 0.5f, 2.5f}, {-0.5f, 3.f, 2.5f, 0.5f},
        {7.f, 2.f, 1.f, 1.f}, {6.f, 3.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
    EXPECT_EQ(Mathf::Repeat(5.f, 0.f), 0.f);  // no period: a safe value, not NaN
}

TEST(Mathf, ClampsAndInterpolation) {
    EXPECT_EQ(Mathf::Clamp01(-1.f), 0.f);
    EXPECT_EQ(Mathf::Clamp01(2.f), 1.f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    // Equal ends leave a zero divisor, and the answer is 0. Reversed ends work as usual: (2.5 -
    // 10) / (0 - 10) = 0.75.
    EXPECT_EQ(Mathf::InverseLerp(2.f, 2.f, 5.f), 0.f);
    EXPECT_EQ(Mathf::InverseLerp(0.f, 10.f, 2.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10.f, 0.f, 2.5f), 0.75f);
    EXPECT_EQ(Mathf::InverseLerp(0.f, 10.f, 20.f), 1.f);
    EXPECT_EQ(Mathf::Lerp(0.f, 10.f, 1.5f), 10.f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.f, 10.f, 1.5f), 15.f);
    EXPECT_EQ(Mathf::SmoothStep(0.f, 10.f, 0.5f), 5.f);
    EXPECT_NEAR(Mathf::SmoothStep(0.f, 1.f, 0.25f), 0.15625f, 1e-6f);
    EXPECT_EQ(Mathf::MoveTowards(0.f, 10.f, 3.f), 3.f);
    EXPECT_EQ(Mathf::MoveTowards(0.f, -10.f, 3.f), -3.f);
    EXPECT_EQ(Mathf::MoveTowards(9.f, 10.f, 3.f), 10.f);
    EXPECT_EQ(Mathf::Sign(0.f), 1.f);
    EXPECT_EQ(Mathf::Sign(-0.f), 1.f);
    EXPECT_EQ(Mathf::Sign(-2.f), -1.f);
    // This is the smallest positive float, not the gap between 1 and the next float. Adding it to
    // an ordinary number changes nothing, so it can't serve as a tolerance near 1.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
}

TEST(Mathf, RoundsHalfToEven) {
    struct Case { float in; float out; };
    // Ties go to the even neighbour, and the floats directly beside 2.5 must still go their own
    // way. The value 16777215 guards against rounding by adding 0.5 in float, where the sum can't
    // be held and becomes 16777216.
    const Case cases[] = {
        {0.5f, 0.f}, {1.5f, 2.f}, {2.5f, 2.f}, {3.5f, 4.f}, {-0.5f, 0.f}, {-1.5f, -2.f}, {-2.5f, -2.f},
        {2.4999998f, 2.f}, {2.5000002f, 3.f}, {-3.7f, -4.f}, {16777215.f, 16777215.f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Converting a float outside int's range, or NaN, is undefined in C++. These inputs must
    // therefore be caught before the cast and give the nearest limit, or 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
}

// Drives a spring with uneven frame times and checks that it settles on the
// target from either side without ever passing it.
TEST(Mathf, SmoothDampNeverOvershoots) {
    const float steps[] = {1.f / 60, 1.f / 30, 0.1f, 0.25f, 1.f / 3};
    for (float start : {0.f, 20.f}) {
        const float target = 10.f;
        float x = start, velocity = 0.f;
        for (int i = 0; i < 400; ++i) {
            float dt = steps[i % 5];
            // The same velocity variable goes into each call, since it carries the motion from
            // frame to frame. Some of the steps come close to or exceed the smoothing time of 0.3,
            // which is where a plain integration would jump past the target.
            x = Mathf::SmoothDamp(x, target, velocity, 0.3f, Mathf::Infinity, dt);
            ASSERT_TRUE(start < target ? x <= target : x >= target) << "step " << i << " x " << x;
            ASSERT_TRUE(std::isfinite(velocity));
        }
        EXPECT_NEAR(x, target, 1e-3f);
    }
    // A capped speed limits each step; a zero step moves nothing and breaks nothing.
    float velocity = 0.f;
    float x = Mathf::SmoothDamp(0.f, 100.f, velocity, 1.f, 5.f, 0.1f);
    // At most 5 units per second for 0.1 seconds allows 0.5 of the 100 units. The zero-length step
    // that follows must not divide by its time, or the velocity would turn into NaN.
    EXPECT_LE(x, 0.5f + 1e-4f);
    float still = Mathf::SmoothDamp(3.f, 3.f, velocity, 1.f, Mathf::Infinity, 0.f);
    EXPECT_EQ(still, 3.f);
    EXPECT_TRUE(std::isfinite(velocity));
}

TEST(Mathf, SmoothDampAngleTakesTheShortWay) {
    float a = 350.f, velocity = 0.f;
    for (int i = 0; i < 300; ++i) {
        a = Mathf::SmoothDampAngle(a, 10.f, velocity, 0.2f, Mathf::Infinity, 1.f / 60);
        ASSERT_GE(a, 349.999f);  // upwards through 360, never down through 180
        ASSERT_LE(a, 370.001f);
    }
    // The angle ends near 370 rather than 10 because it is not wrapped, so the two are compared by
    // their difference.
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10.f), 0.f, 1e-2f);
}

TEST(Mathf, SmoothDampVectorSettlesWithoutOvershoot) {
    const Vec3 start{0, 0, 0}, target{3, -4, 12};
    Vec3 pos = start, velocity;
    for (int i = 0; i < 300; ++i) {
        pos = Mathf::SmoothDamp(pos, target, velocity, 0.25f, Mathf::Infinity, 1.f / 50);
        // The dot product stays positive while what is left to go lies on the start's side. It
        // would turn negative once the position crossed the plane through the target.
        ASSERT_GE(Vec3::Dot(pos - target, start - target), 0.f) << "passed the target at step " << i;
    }
    EXPECT_LT(Vec3::Distance(pos, target), 1e-3f);
    Vec3 v;
    Vec3 capped = Mathf::SmoothDamp(Vec3::zero(), {100, 0, 0}, v, 1.f, 2.f, 0.1f);
    // The cap applies to the length of the move: 2 units per second for 0.1 seconds is 0.2.
    EXPECT_LE(capped.magnitude(), 0.2f + 1e-4f);
    EXPECT_EQ(Mathf::SmoothDamp(Vec3::one(), Vec3::one(), v, 1.f, 1.f, 0.f), Vec3::one());
}

TEST(Mathf, ClosestPointOnBox) {
    const Vec3 center{10, 0, 0}, half{1, 2, 3};
    EXPECT_EQ(Mathf::ClosestPointOnBox({10.5f, 1, -1}, center, half), Vec3(10.5f, 1, -1));  // inside
    EXPECT_EQ(Mathf::ClosestPointOnBox({20, 0, 0}, center, half), Vec3(11, 0, 0));
    EXPECT_EQ(Mathf::ClosestPointOnBox({0, 10, -10}, center, half), Vec3(9, 2, -3));
    // Turned 90 degrees about y, the box's long z side lies along x.
    Quat turn = Quat::Euler(0, 90, 0);
    // The half size along x is now the 3 that was along z, so the box reaches from 7 to 13, and
    // along z just from -1 to 1.
    EXPECT_EQ(Mathf::ClosestPointOnBox({20, 0, 0}, center, half, turn), Vec3(13, 0, 0));
    EXPECT_EQ(Mathf::ClosestPointOnBox({10, 0, 5}, center, half, turn), Vec3(10, 0, 1));
}

}  // namespace
