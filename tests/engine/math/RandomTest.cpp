/*
 * Checks the seeded generator, both as separate Rng objects and through the static Random
 * functions. Fixed seeds make each run draw the same numbers, so even the statistical tests give
 * the same result each time. Order matters: a draw moves its generator on, so an added or removed
 * call shifts the values that follow it.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/math/Random.h"

using engine::Random;
using engine::Rng;
using engine::Vec2;
using engine::Vec3;

namespace {

// Pinned outputs: a change of algorithm or seeding (or a dependency on the
// standard library slipping in) changes every seeded run, so it must show here.
TEST(Random, SeedSevenGivesTheSameSequenceOnEveryRun) {
    Rng rng(7);
    const uint32_t expected[] = {0x6B5A8E41u, 0x5CA521A4u, 0xB262844Au, 0xD5EB7F3Cu};
    for (uint32_t e : expected) EXPECT_EQ(rng.NextUInt(), e);

    Random::InitState(7);
    const int ranges[] = {41, 36, 69, 83, 48, 24};
    for (int e : ranges) EXPECT_EQ(Random::Range(0, 100), e);

    // Seeding again restarts the static generator, and it must then give the same values as an Rng
    // with that seed.
    Random::InitState(7);
    Rng again(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::value(), again.value());
}

TEST(Random, GeneratorsAreIndependent) {
    Random::InitState(3);
    Rng a(3);
    Rng b(3);
    for (int i = 0; i < 10; ++i) b.NextUInt();  // drawing from b moves neither a nor the global one
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Random::Range(0, 1000), a.Range(0, 1000));
    }
    // A draw advances the state, so putting the saved state back must produce the same value a
    // second time.
    Rng::State saved = a.state();
    float first = a.value();
    a.setState(saved);
    EXPECT_EQ(a.value(), first);
    EXPECT_NE(Rng(1).NextUInt(), Rng(2).NextUInt());
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
    Rng rng(11);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(rng.Range(0, 1), 0);
    // An empty range has no value below its upper end, so the lower end comes back.
    EXPECT_EQ(rng.Range(5, 5), 5);

    std::array<int, 6> seen{};
    for (int i = 0; i < 60000; ++i) {
        int v = rng.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        ++seen[static_cast<size_t>(v + 3)];
    }
    // Six buckets share 60000 draws, 10000 each. The usual spread is about 91, so 600 leaves wide
    // room for chance but still shows a lopsided mapping.
    for (int count : seen) EXPECT_NEAR(count, 10000, 600);  // uniform: no bucket favoured

    for (int i = 0; i < 1000; ++i) {
        int v = rng.Range(3, 0);  // reversed ends: (0, 3]
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        // The width of this range is 2^32 - 1, which overflows an int, so the subtraction has to
        // be done in a wider or unsigned type.
        int w = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(w, INT_MAX);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Rng rng(5);
    // Each starts at the opposite end, so the draws alone decide them. Reaching below 0.001 and
    // above 0.999 shows that the range is covered almost to its ends.
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 100000; ++i) {
        float v = rng.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = rng.Range(-2.5f, 7.f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.f);
        float reversed = rng.Range(3.f, 1.f);
        ASSERT_GE(reversed, 1.f);
        ASSERT_LE(reversed, 3.f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(rng.Range(2.f, 2.f), 2.f);
}

TEST(Random, SphereAndCirclePoints) {
    Rng rng(9);
    Vec3 sumInside, sumOn;
    Vec2 sumCircle;
    int outerShell = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        Vec3 in = rng.insideUnitSphere();
        ASSERT_LE(in.sqrMagnitude(), 1.f);
        if (in.magnitude() > 0.5f) ++outerShell;
        sumInside += in;
        Vec3 on = rng.onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.f, 1e-5f);
        sumOn += on;
        Vec2 c = rng.insideUnitCircle();
        ASSERT_LE(c.sqrMagnitude(), 1.f);
        sumCircle += c;
        engine::Quat q = rng.rotationUniform();
        // A quaternion's dot product with itself is its squared length, which must be 1 for a pure
        // rotation.
        ASSERT_NEAR(engine::Quat::Dot(q, q), 1.f, 1e-5f);
    }
    // Uniform in volume: 7/8 of the points lie beyond half the radius.
    EXPECT_NEAR(outerShell / double(kDraws), 0.875, 0.01);
    // A uniform choice of points has no preferred direction, so the sum averages out near the
    // centre. A bias to one side would leave a longer mean.
    EXPECT_LT((sumInside / kDraws).magnitude(), 0.02f);
    EXPECT_LT((sumOn / kDraws).magnitude(), 0.03f);
    EXPECT_LT((sumCircle / kDraws).magnitude(), 0.02f);
}

}  // namespace
