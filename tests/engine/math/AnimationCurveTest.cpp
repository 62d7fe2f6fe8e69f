/*
 * Builds float curves from key lists, factory functions, AddKey or JSON, samples them with
 * Evaluate and compares the results with values worked by hand. A keyframe here is time, value,
 * incoming tangent, outgoing tangent. Inside the keys a curve follows a cubic through the two
 * neighbouring keys; outside them the wrap mode of that end decides which time is read. The JSON
 * cases check that a written curve reads back alike, that left-out tangents are filled in, and
 * that bad input gives no curve but a reason.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::CurveWrap;
using engine::Keyframe;

namespace {

TEST(AnimationCurve, HermiteBetweenKeysClampedOutside) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // With values 0 and 1 and zero slopes just the 3t^2 - 2t^3 weight remains: at t = 0.25 that is
    // 0.1875 - 0.03125 = 0.15625, well below the 0.25 of a straight line.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3 with flat tangents
    EXPECT_FLOAT_EQ(ease.Evaluate(-3.f), 0.f);
    EXPECT_FLOAT_EQ(ease.Evaluate(7.f), 1.f);

    // Tangents are slopes per second, so they scale with the segment length.
    const AnimationCurve slopes({Keyframe{0.f, 0.f, 0.f, 2.f}, Keyframe{2.f, 0.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(slopes.Evaluate(1.f), 0.5f);  // h10(0.5) * dt * 2 = 0.125 * 2 * 2

    const AnimationCurve line = AnimationCurve::Linear(1.f, 10.f, 3.f, 20.f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.f), 15.f);
    // The slope is (20 - 10) / (3 - 1) = 5 per second, so 1.5 seconds after the first key the
    // value is 10 + 7.5.
    EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 17.5f);
}

TEST(AnimationCurve, KeysSortedStepsAndEdgeCases) {
    // The keys are given in time order 2, 0, 1, and the segment search relies on their being
    // sorted. At 1.5 the curve is midway between values 2 and 4 with flat tangents, which gives 3.
    const AnimationCurve unsorted({Keyframe{2.f, 4.f, 0.f, 0.f}, Keyframe{0.f, 0.f, 0.f, 0.f},
                                   Keyframe{1.f, 2.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(unsorted.keys()[0].time, 0.f);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.f), 2.f);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.5f), 3.f);

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent can't go into the cubic, where it would give infinities or NaN. It marks
    // a step instead: the left key's value holds right up to the next key's time, and the new
    // value starts exactly there.
    const AnimationCurve step({Keyframe{0.f, 1.f, 0.f, inf}, Keyframe{1.f, 5.f, inf, 0.f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.f), 5.f);

    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(1.f), 0.f);
    // AddKey returns the index the key lands on after sorting. Time 0 goes in front of time 1, so
    // the second insertion also returns 0.
    EXPECT_EQ(curve.AddKey(1.f, 3.f), 0);
    EXPECT_EQ(curve.Evaluate(-5.f), 3.f);
    EXPECT_EQ(curve.AddKey(0.f, 1.f), 0);
    EXPECT_EQ(curve.AddKey(1.f, 9.f), -1);  // same time as a key: refused
    EXPECT_EQ(curve.length(), 2);
    // An index past the end is ignored. Removing index 0 then takes the key at time 0 and leaves
    // (1, 3), whose value is read at time 0 too.
    curve.RemoveKey(5);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 1);
    EXPECT_EQ(curve.Evaluate(0.f), 3.f);
}

// Keys 1 -> 0, 2 -> 4, 3 -> 2: an uneven span of length 2 starting at 1.
AnimationCurve Bumpy(CurveWrap pre, CurveWrap post) {
    // Unequal end values and tangents keep the span from being symmetrical, so a loop read as a
    // mirror, or a clamp to the wrong end, gives a different number.
    AnimationCurve c({Keyframe{1.f, 0.f, 0.f, 1.f}, Keyframe{2.f, 4.f, 0.5f, -1.f}, Keyframe{3.f, 2.f, -2.f, 0.f}});
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    const AnimationCurve loop = Bumpy(CurveWrap::Loop, CurveWrap::Loop);
    const AnimationCurve ping = Bumpy(CurveWrap::PingPong, CurveWrap::PingPong);
    const AnimationCurve clamp = Bumpy(CurveWrap::Clamp, CurveWrap::Clamp);
    const float length = 2.f;
    for (float t : {1.1f, 1.5f, 1.9f, 2.3f, 2.75f}) {
        SCOPED_TRACE(t);
        // The times lie inside the span 1..3, so a shift by whole spans must read the same point:
        // 3.1 and 7.1 both come back to 1.1, and so does -0.9 from before the first key. The
        // tolerance covers the rounding of the shifted time.
        EXPECT_NEAR(loop.Evaluate(t + length), loop.Evaluate(t), 1e-4f);
        EXPECT_NEAR(loop.Evaluate(t + 3 * length), loop.Evaluate(t), 1e-4f);
        EXPECT_NEAR(loop.Evaluate(t - length), loop.Evaluate(t), 1e-4f);
        // PingPong mirrors the span about its ends.
        const float d = t - 1.f;
        EXPECT_NEAR(ping.Evaluate(3.f + d), ping.Evaluate(3.f - d), 1e-4f);
        EXPECT_NEAR(ping.Evaluate(1.f - d), ping.Evaluate(1.f + d), 1e-4f);
        // A full there-and-back takes two spans, 4 seconds. With d = 0.1 the time 6.9 therefore
        // reads like 2.9.
        EXPECT_NEAR(ping.Evaluate(3.f + 2 * length - d), ping.Evaluate(3.f - d), 1e-4f);
    }
    EXPECT_FLOAT_EQ(clamp.Evaluate(-10.f), 0.f);
    EXPECT_FLOAT_EQ(clamp.Evaluate(50.f), 2.f);
    // Each end has its own mode.
    const AnimationCurve mixed = Bumpy(CurveWrap::Clamp, CurveWrap::Loop);
    // Looping at this end would read time 2 and give 4, so the 0 shows that the post mode has not
    // leaked into the pre side. Time 4 does loop, to 1 + (3 mod 2) = 2.
    EXPECT_FLOAT_EQ(mixed.Evaluate(0.f), 0.f);
    EXPECT_NEAR(mixed.Evaluate(4.f), mixed.Evaluate(2.f), 1e-5f);
    // A single key has no span to wrap: it holds.
    AnimationCurve single({Keyframe{1.f, 7.f}});
    single.postWrapMode = CurveWrap::Loop;
    EXPECT_FLOAT_EQ(single.Evaluate(9.f), 7.f);
}

TEST(AnimationCurve, JsonFormRoundTripsAndFillsLinearTangents) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c({Keyframe{0.f, 1.f, 0.f, inf}, Keyframe{0.5f, 3.f, -1.f, 2.f}, Keyframe{2.f, 0.f, 0.f, 0.f}});
    c.preWrapMode = CurveWrap::PingPong;
    c.postWrapMode = CurveWrap::Loop;
    const nlohmann::json j = c.ToJson();
    // The trip goes through text because JSON has no infinity and the library dumps a non-finite
    // number as null. The infinite tangent therefore needs a form of its own to survive.
    const auto back = AnimationCurve::FromJson(nlohmann::json::parse(j.dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->preWrapMode, CurveWrap::PingPong);
    EXPECT_EQ(back->postWrapMode, CurveWrap::Loop);
    // The times cover both wraps as well as the segments: -1 mirrors to 1, 0.2 lies on the step,
    // and 3.3 loops to 1.3.
    for (float t : {-1.f, 0.2f, 0.7f, 1.9f, 3.3f}) EXPECT_FLOAT_EQ(back->Evaluate(t), c.Evaluate(t)) << t;

    // Keys alone: a piecewise-linear curve, clamped.
    const auto line = AnimationCurve::FromJson(nlohmann::json::parse("[[2, 10], [0, 0], [4, 0]]"));
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->Evaluate(1.f), 5.f);
    EXPECT_FLOAT_EQ(line->Evaluate(3.f), 5.f);
    EXPECT_FLOAT_EQ(line->Evaluate(9.f), 0.f);
}

// Keys at float's limits: their differences pass float, so slopes and the
// curve between them are worked in double.
TEST(AnimationCurve, KeysAtTheLimitsOfFloatReadTheirStraightLine) {
    const auto wide = AnimationCurve::FromJson(nlohmann::json::parse("[[-3e38, -3e38], [3e38, 3e38]]"));
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->keys()[0].outTangent, 1.f);
    EXPECT_FLOAT_EQ(wide->Evaluate(0.f), 0.f);
    EXPECT_FLOAT_EQ(wide->Evaluate(1.5e38f), 1.5e38f);
    // The rise of 6e38 is too large for a float, but spread over 2 seconds the slope is 3e38,
    // which fits. The same rise over 1 second is refused in the malformed cases below.
    const auto tall = AnimationCurve::FromJson(nlohmann::json::parse("[[0, -3e38], [2, 3e38]]"));
    ASSERT_TRUE(tall);
    EXPECT_FLOAT_EQ(tall->Evaluate(1.f), 0.f);
}

TEST(AnimationCurve, MalformedJsonIsRefusedWithAReason) {
    // Each text is valid JSON, so parse succeeds and the refusal must come from FromJson. The
    // numbers 1e300 and 1e39 fit a double but not a float, and two keys at one time leave a
    // segment of no length to divide by.
    for (const char* text : {R"({"keys": [[0, -3e38], [1, 3e38]]})", R"({"keys": [[0, 1e300]]})",
                             R"({"keys": [[1e39, 0], [0, 1]]})", R"({})", R"([])", R"({"keys": [[0]]})", R"({"keys": [[0, "a"]]})",
                             R"({"keys": [[0, 1], [0, 2]]})", R"({"keys": [[0, 1, "inf"]]})",
                             R"({"keys": [[0, 1]], "postWrap": "Bounce"})", R"("keys")"}) {
        std::string error;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(text), &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
