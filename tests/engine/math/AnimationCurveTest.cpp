#include <gtest/gtest.h>

#include <limits>

#include "engine/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

TEST(AnimationCurve, HermiteBetweenKeysClampedOutside) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3 with flat tangents
    EXPECT_FLOAT_EQ(ease.Evaluate(-3.f), 0.f);
    EXPECT_FLOAT_EQ(ease.Evaluate(7.f), 1.f);

    // Tangents are slopes per second, so they scale with the segment length.
    const AnimationCurve slopes({Keyframe{0.f, 0.f, 0.f, 2.f}, Keyframe{2.f, 0.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(slopes.Evaluate(1.f), 0.5f);  // h10(0.5) * dt * 2 = 0.125 * 2 * 2

    const AnimationCurve line = AnimationCurve::Linear(1.f, 10.f, 3.f, 20.f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.f), 15.f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 17.5f);
}

TEST(AnimationCurve, KeysSortedStepsAndEdgeCases) {
    const AnimationCurve unsorted({Keyframe{2.f, 4.f, 0.f, 0.f}, Keyframe{0.f, 0.f, 0.f, 0.f},
                                   Keyframe{1.f, 2.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(unsorted.keys()[0].time, 0.f);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.f), 2.f);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.5f), 3.f);

    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({Keyframe{0.f, 1.f, 0.f, inf}, Keyframe{1.f, 5.f, inf, 0.f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.f), 5.f);

    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(1.f), 0.f);
    EXPECT_EQ(curve.AddKey(1.f, 3.f), 0);
    EXPECT_EQ(curve.Evaluate(-5.f), 3.f);
    EXPECT_EQ(curve.AddKey(0.f, 1.f), 0);
    EXPECT_EQ(curve.AddKey(1.f, 9.f), -1);  // same time as a key: refused
    EXPECT_EQ(curve.length(), 2);
    curve.RemoveKey(5);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 1);
    EXPECT_EQ(curve.Evaluate(0.f), 3.f);
}

}  // namespace
