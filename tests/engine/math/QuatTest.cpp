/*
 * Checks how rotations are built, read back as Euler angles and applied to vectors, with a
 * positive yaw turning forward to the right.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"

using engine::Quat;
using engine::Vec3;

TEST(Quat, YawPositiveTurnsForwardToTheRight) {
    EXPECT_EQ(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    EXPECT_EQ(Quat::LookRotation(Vec3::forward()), Quat::identity());
}

TEST(Quat, EulerReadsBackInZeroTo360) {
    struct Case { Vec3 in; Vec3 out; };
    // Angles come back in 0..360, so -10 reads as 350.
    const Case cases[] = {
        {{0, 350, 0}, {0, 350, 0}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, -90, 20}, {0, 270, 20}},
    };
    for (const Case& c : cases) {
        Vec3 e = Quat::Euler(c.in).eulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3) << c.in.ToString();
        EXPECT_NEAR(e.y, c.out.y, 1e-3) << c.in.ToString();
        EXPECT_NEAR(e.z, c.out.z, 1e-3) << c.in.ToString();
    }
}

TEST(Quat, LookAndFromToAgree) {
    Vec3 dir = Vec3(1, 2, -3).normalized();
    EXPECT_EQ(Quat::LookRotation(dir) * Vec3::forward(), dir);
    EXPECT_EQ(Quat::FromToRotation(Vec3::up(), dir) * Vec3::up(), dir);
    // Opposite vectors have a zero cross product, so the half turn needs an axis chosen another
    // way. A zero direction gives no rotation.
    EXPECT_EQ(Quat::FromToRotation(Vec3::up(), Vec3::down()) * Vec3::up(), Vec3::down());
    EXPECT_EQ(Quat::LookRotation(Vec3::zero()), Quat::identity());
}
