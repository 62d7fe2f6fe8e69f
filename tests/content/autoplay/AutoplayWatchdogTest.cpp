// The autoplay watchdog's rules on a body it is shown frame by frame.
#include <gtest/gtest.h>

#include <limits>

#include "content/autoplay/AutoplayWatchdog.h"
#include "engine/core/Log.h"

using content::autoplay::AutoplayWatchdog;
using engine::Vec3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each case runs two bad spells, one of three frames and one of a single frame, parted by a good
// frame. Counting by spell gives 2, where counting by frame would give 4.
TEST(AutoplayWatchdog, ANonFiniteSpellOrAFallIsCountedOnceUntilItEnds) {
    struct Case {
        const char* label;
        Vec3 position, velocity;
        int nonFinite, falls;
    };
    const Case cases[] = {
        {"NaN position", {kNaN, 2, 0}, {}, 1, 0},
        {"infinite velocity", {0, 2, 0}, {0, -kInf, 0}, 1, 0},
        {"below the floor", {0, -3.5f, 0}, {0, -20, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        AutoplayWatchdog dog(2.f);  // floor at -3 m
        EXPECT_TRUE(dog.Check({0, 2, 0}, {1, 0, 0})) << c.label;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(dog.Check(c.position, c.velocity)) << c.label;
        // This good frame ends the first spell; without it the next bad frame would belong to the
        // same spell and the count would stay at 1.
        EXPECT_TRUE(dog.Check({0, 2, 0}, {})) << c.label;
        EXPECT_FALSE(dog.Check(c.position, c.velocity)) << c.label;
        // The zero column matters too: a non-finite body must not also count as a fall, nor a fall
        // as non-finite.
        EXPECT_EQ(dog.figures().nonFinite, 2 * c.nonFinite) << c.label;
        EXPECT_EQ(dog.figures().falls, 2 * c.falls) << c.label;
        EXPECT_TRUE(dog.figures().failed()) << c.label;
    }
    AutoplayWatchdog dog(2.f);
    EXPECT_TRUE(dog.Check({0, -2.9f, 0}, {})) << "just above the floor";
    EXPECT_FALSE(dog.figures().failed());
}

TEST(AutoplayWatchdog, StuckAfterTenSecondsWithoutHalfAMetreOfProgress) {
    AutoplayWatchdog dog(0.f);
    dog.NewGoal(0.f);
    float t = 0;
    float remaining = 40.f;
    // Steady progress: never stuck.
    for (; t < 30.f; t += 0.5f, remaining -= 0.6f) EXPECT_FALSE(dog.Progress(remaining, t));
    // Shuffling on the spot (and moving away): stuck 10 s after the last progress.
    const float last = t - 0.5f;
    // The loop above left remaining at 4.0, so 4.4 m is reported here, only 0.2 m better than 4.6
    // and too little to count. The 0.01 s margin keeps summed float steps short of the limit.
    for (; t < last + AutoplayWatchdog::kStuckSeconds - 0.01f; t += 0.1f)
        EXPECT_FALSE(dog.Progress(remaining + 0.4f, t)) << t;
    EXPECT_TRUE(dog.Progress(remaining + 0.4f, last + AutoplayWatchdog::kStuckSeconds));
    EXPECT_EQ(dog.figures().stuck, 1);
    EXPECT_FALSE(dog.figures().failed()) << "a stuck goal does not fail the run";
    // A new goal starts the clock again.
    dog.NewGoal(100.f);
    // Going from 100 m to 80 m is progress at 100 s, so 109 s is still in time and 110 s is stuck.
    EXPECT_FALSE(dog.Progress(80.f, 100.f));
    EXPECT_FALSE(dog.Progress(80.f, 109.f));
    EXPECT_TRUE(dog.Progress(80.f, 110.f));
    EXPECT_EQ(dog.figures().stuck, 2);
}

TEST(AutoplayWatchdog, CountsTheExceptionsLoggedSinceItWasMade) {
    // Logged before the watchdog exists, so it must stay out of the count.
    engine::Log::Error("Exception in an event handler: before");
    AutoplayWatchdog dog(0.f);
    dog.CountExceptions();
    EXPECT_EQ(dog.figures().exceptions, 0);
    engine::Log::Error("Exception in a queued main-thread action: boom");
    engine::Log::Warning("Exception-like words in a warning are not counted");
    engine::Log::Error("an error without one");
    dog.CountExceptions();
    EXPECT_EQ(dog.figures().exceptions, 1);
    EXPECT_TRUE(dog.figures().failed());
}

}  // namespace
