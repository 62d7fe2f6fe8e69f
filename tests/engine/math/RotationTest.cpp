/*
 * Checks rotations by the angles and directions they produce, then the vector helpers that go with
 * them. Angles are compared in degrees within a tolerance, and they read back in 0..360. Several
 * inputs sit where a formula has no natural answer, such as a zero axis or a vector too short to
 * normalize.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"

using engine::Quat;
using engine::Vec3;

namespace {

TEST(Rotation, YawReadsBackInZeroTo360) {
    // For yaw 0 a reading just under 360 would fail too, so tiny negative angles must settle at 0.
    for (float yaw : {350.f, 0.f, 90.f, 180.f, 270.f, 359.5f}) {
        EXPECT_NEAR(Quat::Euler(0, yaw, 0).eulerAngles().y, yaw, 1e-3f) << yaw;
    }
    EXPECT_NEAR(Quat::Euler(0, -10, 0).eulerAngles().y, 350.f, 1e-3f);
    // Whole turns drop out: 710 - 720 = -10, which reads as 350.
    EXPECT_NEAR(Quat::Euler(0, 710, 0).eulerAngles().y, 350.f, 1e-3f);
}

TEST(Rotation, LookFromToAndAngleAxis) {
    EXPECT_EQ(Quat::LookRotation(Vec3::forward()), Quat::identity());
    EXPECT_EQ(Quat::LookRotation(Vec3::right()), Quat::Euler(0, 90, 0));
    // The direction has length 1.41, not 1, and must be normalized on the way to 45 degrees.
    Quat look = Quat::LookRotation(Vec3(1, 0, 1), Vec3::up());
    EXPECT_NEAR(look.eulerAngles().y, 45.f, 1e-3f);
    EXPECT_EQ(look * Vec3::up(), Vec3::up());
    EXPECT_EQ(Quat::AngleAxis(90, Vec3::up()) * Vec3::forward(), Vec3::right());
    EXPECT_EQ(Quat::AngleAxis(90, Vec3::zero()), Quat::identity());
    EXPECT_EQ(Quat::FromToRotation(Vec3::forward(), Vec3::left()) * Vec3::forward(), Vec3::left());
}

TEST(Rotation, SlerpAndRotateTowards) {
    const Quat a = Quat::identity();
    const Quat b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).eulerAngles().y, 45.f, 1e-3f);
    EXPECT_EQ(Quat::Slerp(a, b, 2.f), b);  // t clamped
    EXPECT_NEAR(Quat::Angle(a, b), 90.f, 1e-3f);

    Quat step = Quat::RotateTowards(a, b, 30.f);
    // A step of 30 out of 90 degrees must leave 60. Checking both parts shows that the step lies
    // on the arc between the two rotations and not off to one side.
    EXPECT_NEAR(Quat::Angle(a, step), 30.f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(step, b), 60.f, 1e-2f);
    EXPECT_EQ(Quat::RotateTowards(a, b, 200.f), b);  // never past the target
    // The short way round: from 350 to 10 passes through 0.
    Quat near0 = Quat::RotateTowards(Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0), 10.f);
    EXPECT_NEAR(near0.eulerAngles().y, 0.f, 1e-2f);
}

TEST(Vectors, NormalizeProjectAndMove) {
    // The cutoff lies between these two lengths: 9e-6 counts as no direction and gives zero, while
    // 2e-5 is still scaled up to length 1.
    EXPECT_EQ(Vec3(0, 9e-6f, 0).normalized(), Vec3::zero());
    EXPECT_EQ(Vec3(0, 2e-5f, 0).normalized(), Vec3::up());
    EXPECT_EQ(Vec3(3, 4, 0).normalized(), Vec3(0.6f, 0.8f, 0));
    EXPECT_EQ(Vec3::ProjectOnPlane(Vec3(1, 2, 3), Vec3::up()), Vec3(1, 0, 3));
    // The projection divides by the normal's squared length: 10 / 25 * 5 = 2 is taken off y, which
    // leaves 0.
    EXPECT_EQ(Vec3::ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3));  // normal need not be unit
    EXPECT_EQ(Vec3::MoveTowards(Vec3::zero(), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards(Vec3::zero(), Vec3(1, 0, 0), 3), Vec3(1, 0, 0));
    // The axis gives the sign. About up, a turn to the right is positive, as with yaw.
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.f, 1e-3f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.f, 1e-3f);
}

}  // namespace
