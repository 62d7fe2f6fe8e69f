// The cool-down arithmetic on stored times (with a fixed clock and local
// offset), the segment geometry of the screen markers, and the two transform
// tree helpers.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/time/WallClock.h"
#include "game/foundation/scene/SceneHelpers.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::ExtensionMethods;
using Game::GlobalComponent::FastMath;
using Game::GlobalComponent::TimeManager;
using Game::GlobalComponent::Utils;

namespace {

// Stored times are in ticks; the cases below build theirs from this so that half seconds and
// single ticks stay exact.
constexpr int64_t kSecond = WallClock::kTicksPerSecond;

// Stamps built here all fall in March 2026, so a row needs to spell out only the day and time.
int64_t Utc(int day, int hour, int minute, int second = 0) {
    return WallClock::FromUtc(CivilTime{2026, 3, day, hour, minute, second, 0});
}

// Freezes the wall clock for each case. The clock is shared by the whole process, so it is reset
// after every test, or later ones would go on reading a fixed time.
class TimeManagerTest : public testing::Test {
protected:
    void TearDown() override { WallClock::Reset(); }
    // Sets the offset together with the time, so the time zone of the machine running the tests
    // has no say in the result.
    static void At(int64_t now, int32_t localOffset = 0) {
        WallClock::SetFixed(now);
        WallClock::SetLocalOffsetOverride(localOffset);
    }
};

}  // namespace

// The remainder loses its fraction toward zero: 90.5 becomes 90 and -1.5 becomes -1, where
// rounding down would give -2. Hence 0 is returned both shortly before and shortly after the end.
TEST_F(TimeManagerTest, RemainingCooldawnTruncatesTowardZeroAndOnCoolDownEndsAtTheEnd) {
    const int64_t now = Utc(10, 12, 0);
    At(now);
    struct Case {
        const char* name;
        int64_t start;  // ticks
        int32_t remaining;
        bool onCoolDown;
    };
    // A 100 s cool-down started at `start`.
    const Case cases[] = {
        {"90.5 s left", now - 9 * kSecond - kSecond / 2, 90, true},
        {"just started", now, 100, true},
        {"a tick before the end", now - 100 * kSecond + 1, 0, true},
        {"at the end", now - 100 * kSecond, 0, false},
        {"0.5 s past the end", now - 100 * kSecond - kSecond / 2, 0, false},
        {"1.5 s past the end", now - 101 * kSecond - kSecond / 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeManager::RemainingCooldawn(c.start, 100), c.remaining);
        // Checked apart from the remaining seconds because it can't be derived from them: one tick
        // before the end the remainder is already 0 and the cool-down still holds, while exactly
        // at the end it is over.
        EXPECT_EQ(TimeManager::OnCoolDown(c.start, 100), c.onCoolDown);
    }
}

// The calendar date decides, not the time passed: 23:59 and midnight are a minute apart and still
// differ, while almost 24 hours within one date do not. A stamp from a later day counts as no
// other day, so a plain test for unequal dates would fail here.
TEST_F(TimeManagerTest, AnotherDayComparesLocalDates) {
    struct Case {
        const char* name;
        int64_t stamp, now;
        // At +3 h, 20:59 UTC is 23:59 local and 21:00 is already the next date. At -5 h, 03:00 UTC
        // on the 10th is 22:00 on the 9th, the same date as the stamp.
        int32_t offset;  // s, local minus UTC
        bool another;
    };
    const Case cases[] = {
        {"23:59 yesterday, now midnight", Utc(9, 23, 59), Utc(10, 0, 0), 0, true},
        {"23:59 yesterday, now noon", Utc(9, 23, 59), Utc(10, 12, 0), 0, true},
        {"midnight today, later the same day", Utc(10, 0, 0), Utc(10, 23, 59, 59), 0, false},
        {"a stamp of 0 (never set)", 0, Utc(10, 12, 0), 0, true},
        {"a stamp in the future", Utc(11, 1, 0), Utc(10, 12, 0), 0, false},
        {"+3 h: 20:59 UTC stamp, 21:00 UTC is local midnight", Utc(10, 20, 59), Utc(10, 21, 0), 3 * 3600, true},
        {"+3 h: 20:59 UTC stamp, 20:59:59 UTC still the same local day", Utc(10, 20, 59), Utc(10, 20, 59, 59),
         3 * 3600, false},
        {"-5 h: 03:00 UTC is still yesterday locally", Utc(9, 20, 0), Utc(10, 3, 0), -5 * 3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(c.now, c.offset);
        EXPECT_EQ(TimeManager::AnotherDay(c.stamp), c.another);
    }
}

// The crossing is sought in x and y only, and z is then read off the first segment: halfway from 0
// to 4 gives 2. Shared end points count as a hit. In the last row the lines meet at (3, 3), within
// the second segment but beyond the first, which ends at (1, 1).
TEST(FastMathTest, IntersectsCrossingSegmentsOnly) {
    struct Case {
        const char* name;
        Vec3 a1, a2, b1, b2;
        bool hit;
        Vec3 point;
    };
    const Case cases[] = {
        {"the two diagonals", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"z follows the first segment", {0, 0, 0}, {2, 2, 4}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 2}},
        {"touching at an end", {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"parallel", {0, 0, 0}, {2, 2, 0}, {0, 1, 0}, {2, 3, 0}, false, {0, 0, 0}},
        {"the lines cross beyond the segments", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {3, 5, 0}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no row expects, which proves that the point is written on a miss too,
        // as zero.
        Vec3 point{9, 9, 9};
        EXPECT_EQ(FastMath::Intersects(c.a1, c.a2, c.b1, c.b2, point), c.hit);
        EXPECT_EQ(point, c.point);
    }
}

// When a segment crosses two edges, the order of testing decides. From (12, 4) to (4, 12) it meets
// the right edge at (10, 6) and the top at (6, 10), and the right one is returned. Crossing
// nothing gives the zero vector, whether the segment lies inside or outside.
TEST(FastMathTest, LineIntersectionRectTakesTheFirstEdgeInOrder) {
    const Rect rect{0, 0, 10, 10};
    struct Case {
        const char* name;
        Vec3 start, end, expected;
    };
    const Case cases[] = {
        {"through the right edge", {5, 5, 0}, {15, 5, 0}, {10, 5, 0}},
        {"through the left edge", {5, 5, 0}, {-5, 5, 0}, {0, 5, 0}},
        {"through the top", {5, 5, 0}, {5, 15, 0}, {5, 10, 0}},
        {"through the bottom", {5, 5, 0}, {5, -5, 0}, {5, 0, 0}},
        {"through the top-right corner: right comes first", {5, 5, 0}, {15, 15, 0}, {10, 10, 0}},
        {"right before top when crossing both", {12, 4, 0}, {4, 12, 0}, {10, 6, 0}},
        {"inside, crossing nothing", {2, 2, 0}, {3, 3, 0}, {0, 0, 0}},
        {"outside, crossing nothing", {20, 20, 0}, {30, 25, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FastMath::LineIntersectionRect(c.start, c.end, rect), c.expected);
    }
}

TEST(FastMathTest, SetVectorLengthAndPointInRect) {
    // The direction is kept and the length replaced: (3, 0, 4) is 5 long, so a length of 10
    // doubles it.
    EXPECT_EQ(FastMath::SetVectorLength({3, 0, 4}, 10), (Vec3{6, 0, 8}));
    EXPECT_EQ(FastMath::SetVectorLength({0, -2, 0}, 0.5f), (Vec3{0, -0.5f, 0}));
    // A vector this short is treated like zero and not stretched, so a caller must be ready for a
    // zero result despite asking for 10.
    EXPECT_EQ(FastMath::SetVectorLength({1e-6f, 0, 0}, 10), Vec3::zero());
    EXPECT_EQ(FastMath::SetVectorLength(Vec3::zero(), 10), Vec3::zero());

    const Rect rect{1, 2, 3, 4};  // x 1..4, y 2..6
    struct Case {
        Vec3 p;
        bool inside;
    };
    const Case cases[] = {
        {{1, 2, 0}, true},    {{4, 6, 0}, true},      {{2.5f, 4, -7}, true},  // edges count, z is ignored
        {{0.99f, 4, 0}, false}, {{4.01f, 4, 0}, false}, {{2, 1.99f, 0}, false}, {{2, 6.01f, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(FastMath::PointInRect(c.p, rect), c.inside) << c.p.x << "," << c.p.y;
}

namespace {

// Adds a helper for building small trees; the frames of the base are needed for destruction, which
// completes only when a frame ends.
class SceneBehavioursHierarchy : public test::HeadlessTest {
protected:
    static GameObject* Child(GameObject& parent, const char* name, Vec3 localPos) {
        GameObject* g = GameObject::Create(name, &parent.transform());
        // Set as a local position after parenting, so the numbers in the tests are relative to the
        // parent whatever its own placement.
        g->transform().SetLocalPosition(localPos);
        return g;
    }
};

}  // namespace

// The model's door meets a door at index 0 and is paired directly. Its wheel meets the mirror at
// index 1, so the name is searched and found at index 2. The spoiler then meets that wheel and has
// no namesake, so it is skipped and must not overwrite the wheel.
TEST_F(SceneBehavioursHierarchy, CopyTransformsPairsChildrenByIndexThenByNameAndRecurses) {
    GameObject* model = GameObject::Create("Model");
    model->transform().SetLocalPosition({1, 2, 3});
    model->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    model->transform().SetLocalScale({2, 2, 2});
    GameObject* door = Child(*model, "Door", {1, 0, 0});
    Child(*door, "Handle", {0, 0.5f, 0});
    Child(*model, "Wheel", {0, -1, 2});
    Child(*model, "Spoiler", {0, 3, -2});  // the subject has none

    GameObject* car = GameObject::Create("Car");
    GameObject* carDoor = Child(*car, "Door", {});
    GameObject* handle = Child(*carDoor, "Handle", {});
    GameObject* mirror = Child(*car, "Mirror", {7, 7, 7});  // at index 1, where the model has its wheel
    GameObject* wheel = Child(*car, "Wheel", {});

    // The source comes first and the target second. The roots are paired without regard to their
    // names, Model and Car.
    Utils::CopyTransforms(model->transform(), car->transform());
    EXPECT_EQ(car->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(car->transform().localRotation(), Quat::Euler(0, 90, 0));
    EXPECT_EQ(car->transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(carDoor->transform().localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(handle->transform().localPosition(), (Vec3{0, 0.5f, 0}));  // recursed
    EXPECT_EQ(wheel->transform().localPosition(), (Vec3{0, -1, 2}));     // found by name
    EXPECT_EQ(mirror->transform().localPosition(), (Vec3{7, 7, 7}));     // a different name is left alone
}

TEST_F(SceneBehavioursHierarchy, DestroyChildrensDetachesAtOnceAndDestroysAtTheEndOfTheFrame) {
    GameObject* holder = GameObject::Create("Holder");
    // Refs let the test look at the children both before and after they are gone.
    std::vector<Ref<GameObject>> kids;
    for (const char* name : {"A", "B", "C"}) kids.emplace_back(Child(*holder, name, {}));
    ExtensionMethods::DestroyChildrens(holder->transform());
    // The children are detached at once, so a caller can refill the holder in the same frame
    // without the old ones being counted.
    EXPECT_EQ(holder->transform().childCount(), 0);
    for (const auto& k : kids) {
        ASSERT_NE(k.get(), nullptr);  // still there until the frame ends
        EXPECT_EQ(k.get()->transform().parent(), nullptr);
        EXPECT_TRUE(k.get()->IsPendingDestroy());
    }
    Step();
    for (const auto& k : kids) EXPECT_EQ(k.get(), nullptr);
    // Only the children go; the holder has to survive the frame.
    EXPECT_NE(Ref<GameObject>(holder).get(), nullptr);
}
