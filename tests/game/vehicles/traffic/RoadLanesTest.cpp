// Lane geometry and the choice of the next segment on hand-made road maps.
#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tests/support/Headless.h"

using engine::Vec3;
using Game::Traffic::RoadPoint;
using Game::Traffic::TrafficManager;
using test::Link;
using test::Point;
using PointRef = std::shared_ptr<RoadPoint>;

namespace {

// In metres for positions; fine enough to tell apart sidewalk lines, which lie 0.3 m from each
// other.
constexpr float kTolerance = 1e-4f;

// The manager is created but, except in the last test, no frame is stepped. The lane and route
// functions work directly on the points handed to them, so the tests need neither a loaded map nor
// a sector grid.
class RoadLanesTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        manager = engine::GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
        // The crossroad ends expected in kLaneCases go with this value.
        manager->OffsetFromCrossRoadPoint = 1.f;
    }
    TrafficManager* manager = nullptr;
};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// A segment from -> to on a small map; `keep` holds the map's points.
struct Segment {
    PointRef from, to;
    std::vector<PointRef> keep;
};

// A(0,0,0) - B(0,0,100) - C(0,0,200), spacer 1, A a dead end.
Segment Straight() {
    // Both ends of the segment have two lanes, so lane 2 is a real lane for the vehicle and the
    // sidewalk case alike.
    auto a = Point({0, 0, 0}, 2), b = Point({0, 0, 100}, 2), c = Point({0, 0, 200}, 2);
    Link(a, b);
    Link(b, c);
    return {a, b, {a, b, c}};
}
// A -> B, then a right turn at B towards C(100, 0, 100).
Segment Corner() {
    auto a = Point({0, 0, 0}), b = Point({0, 0, 100}), c = Point({100, 0, 100});
    Link(a, b);
    Link(b, c);
    return {a, b, {a, b, c}};
}
// B's two links both lead back to A.
Segment FoldBack() {
    auto a = Point({0, 0, 0}), b = Point({0, 0, 100});
    Link(a, b);
    // Added by hand, because Link would give A a second link as well. B ends up with two links and
    // no way onward.
    b->RoadLinks.push_back({a, 1.f});
    return {a, b, {a, b}};
}
// A -> X, X a crossroad of 4 links with 2 lanes.
Segment Crossroad() {
    auto a = Point({0, 0, 0}), x = Point({0, 0, 100}, 2);
    auto l = Point({-100, 0, 100}), r = Point({100, 0, 100}), f = Point({0, 0, 200});
    Link(a, x);
    // With the link back to A, these three bring X to four links, which makes it count as a
    // crossroad.
    Link(x, l);
    Link(x, r);
    Link(x, f);
    return {a, x, {a, x, l, r, f}};
}
// Only B links A (spacer 2): A has no links of its own.
Segment OneWayBack() {
    auto a = Point({0, 0, 0}), b = Point({0, 0, 100});
    // The spacer of 2 differs from the 1 used elsewhere, so the expected offset shows whether the
    // value stored on B's side was found.
    Link(b, a, 2.f, /*oneWay=*/true);
    return {a, b, {a, b}};
}
// Two points at the same place.
Segment Coincident() {
    auto a = Point({5, 0, 5}), b = Point({5, 0, 5});
    Link(a, b);
    return {a, b, {a, b}};
}

struct LaneCase {
    const char* name;
    std::function<Segment()> build;
    bool sidewalk;
    // Lanes count from 1, starting at the one nearest the middle of the road.
    int32_t line;
    Vec3 start, end;
    // Points from the lane towards the middle: travelling along +z the lane lies at +x while the
    // normal is (-1, 0, 0), so offsets are taken against it.
    Vec3 normalAtEnd;  // LineNormal(to, from)
    // Factor on the lane part of the offset at a bend: 1 on a straight road, the square root of 2
    // at a right angle and 2 at a fold-back.
    float turnAtEnd;
};

// The x and z parts of a unit vector at 45 degrees, about 0.7071.
const float kS = std::sqrt(0.5f);
const float kCornerOffset = kS * (1.f + 1.5f * std::sqrt(2.f));  // the lane part scaled by sqrt 2, the spacer not

// Sideways, a lane's middle is the spacer plus the lane width times (line - 0.5). Vehicle lanes
// are 3 m wide: lane 1 gives 1 + 1.5 = 2.5, lane 2 gives 1 + 4.5 = 5.5, and a spacer of 2 gives
// 3.5. Sidewalk lines are 0.3 m wide: 1.15 and 1.45. Vehicle targets are also lifted by 0.5 m. At
// the sidewalk crossroad the two lanes take off 2 * 0.3 m, so the end is at 99.4. Where the normal
// is zero the target stays on the point itself.
const LaneCase kLaneCases[] = {
    {"lane 1 of a straight road", Straight, false, 1, {2.5f, 0.5f, 0}, {2.5f, 0.5f, 100}, {-1, 0, 0}, 1},
    {"lane 2 lies one lane further out", Straight, false, 2, {5.5f, 0.5f, 0}, {5.5f, 0.5f, 100}, {-1, 0, 0}, 1},
    {"a right-angle corner mitres on the bisector", Corner, false, 1, {2.5f, 0.5f, 0},
     {kCornerOffset, 0.5f, 100 - kCornerOffset}, {-kS, 0, kS}, std::sqrt(2.f)},
    {"a fold-back has no normal and turn factor 2", FoldBack, false, 1, {2.5f, 0.5f, 0}, {0, 0.5f, 100}, {0, 0, 0},
     2},
    {"a crossroad end stops 8 m short", Crossroad, false, 1, {2.5f, 0.5f, 0}, {2.5f, 0.5f, 92}, {-1, 0, 0}, 1},
    {"a one-way link still gives its spacer", OneWayBack, false, 1, {3.5f, 0.5f, 0}, {3.5f, 0.5f, 100}, {-1, 0, 0},
     1},
    {"coincident points give no offsets", Coincident, false, 2, {5, 0.5f, 5}, {5, 0.5f, 5}, {0, 0, 0}, 1},
    {"sidewalk lines step 0.3 m without lift", Straight, true, 2, {1.45f, 0, 0}, {1.45f, 0, 100}, {-1, 0, 0}, 1},
    {"a sidewalk crossroad pulls back 0.3 m per lane", Crossroad, true, 1, {1.15f, 0, 0}, {1.15f, 0, 99.4f},
     {-1, 0, 0}, 1},
};

}  // namespace

TEST_F(RoadLanesTest, LaneSegments) {
    for (const LaneCase& c : kLaneCases) {
        SCOPED_TRACE(c.name);
        const Segment s = c.build();
        Vec3 start, end;
        if (c.sidewalk) {
            manager->CalcTargetSidewalkPoint(*s.from, *s.to, c.line, start, end);
        } else {
            manager->CalcTargetPoint(*s.from, *s.to, c.line, start, end);
        }
        ExpectNear(start, c.start, "start");
        ExpectNear(end, c.end, "end");
        float turn = 0.f;
        // Taken from the far point looking back, so it describes the bend at the segment's end.
        ExpectNear(TrafficManager::LineNormal(*s.to, *s.from, turn), c.normalAtEnd, "normal");
        EXPECT_NEAR(turn, c.turnAtEnd, kTolerance);
    }
}

TEST_F(RoadLanesTest, SpacerIsTheMeanOfBothDirections) {
    auto a = Point({0, 0, 0}), b = Point({0, 0, 10}), c = Point({0, 0, 20});
    a->RoadLinks.push_back({b, 1.f});
    b->RoadLinks.push_back({a, 2.f});
    // Both directions are stored, 1 and 2, so the mean is 1.5. With one direction stored, its
    // value counts in full instead of being halved, as the one-way case in kLaneCases shows.
    EXPECT_FLOAT_EQ(TrafficManager::CalculateSpacerLineWidth(*a, *b), 1.5f);
    EXPECT_FLOAT_EQ(TrafficManager::CalculateSpacerLineWidth(*a, *c), 0.f);
    // This lookup reads a's own links and ignores the 2 stored on b; a point that is not linked
    // gives 0.
    EXPECT_FLOAT_EQ(a->GetSpaceLineWidthToNode(*b), 1.f);
    EXPECT_FLOAT_EQ(a->GetSpaceLineWidthToNode(*c), 0.f);
}

namespace {

// Runs GetNextRoute once with the global generator seeded.
struct Route {
    PointRef from, to;
    int32_t line;
};
Route Next(int32_t seed, PointRef from, PointRef to, int32_t line) {
    // GetNextRoute draws from the global generator, so seeding right before the call makes each
    // route repeatable and independent of the tests that ran earlier.
    engine::Random::InitState(seed);
    // All three arguments are rewritten in place. They are copies here, so the caller's points
    // stay as they were and can be used again with the next seed.
    TrafficManager::GetNextRoute(from, to, line);
    return {from, to, line};
}

}  // namespace

TEST_F(RoadLanesTest, DeadEndTurnsBackOnAFreshLane) {
    // A has one lane and B three, so drawing lanes 2 and 3 on the way back shows that the range
    // comes from the point headed for, not from the dead end.
    auto a = Point({0, 0, 0}, 1), b = Point({0, 0, 50}, 3), c = Point({0, 0, 100}, 3);
    Link(a, b);
    Link(b, c);
    std::set<int32_t> lines;
    for (int32_t seed = 0; seed < 60; ++seed) {
        const Route r = Next(seed, b, a, 1);
        EXPECT_EQ(r.from, a);
        EXPECT_EQ(r.to, b);
        EXPECT_GE(r.line, 1);
        EXPECT_LE(r.line, 3);
        lines.insert(r.line);
    }
    // Every lane has to turn up, which a turn that simply kept the old lane 1 would fail. The
    // seeds are fixed, so the outcome is the same on each run.
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(RoadLanesTest, LaneThroughARoadPoint) {
    struct Case {
        const char* name;
        int32_t fromLines, viaLines, toLines, line;
        std::set<int32_t> expected;  // every lane the seeds give
    };
    const Case cases[] = {
        {"a plain road keeps the lane", 2, 2, 2, 2, {2}},
        {"3 lanes into 1 squeeze to lane 1", 3, 3, 1, 3, {1}},
        {"into a wider road the lane is drawn again", 1, 1, 3, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // b links only to a and d, and going straight back is ruled out, so the way onward is
        // certain and the seeds vary nothing but the lane.
        auto a = Point({0, 0, 0}, c.fromLines), b = Point({0, 0, 50}, c.viaLines), d = Point({0, 0, 100}, c.toLines);
        Link(a, b);
        Link(b, d);
        std::set<int32_t> lines;
        for (int32_t seed = 0; seed < 60; ++seed) {
            const Route r = Next(seed, a, b, c.line);
            EXPECT_EQ(r.from, b);
            EXPECT_EQ(r.to, d);
            lines.insert(r.line);
        }
        // Comparing the whole set catches both a lane that should not occur and one that is never
        // drawn.
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(RoadLanesTest, NeverStraightBackUnlessEveryWayLeadsBack) {
    const Segment x = Crossroad();
    std::set<RoadPoint*> reached;
    for (int32_t seed = 0; seed < 100; ++seed) {
        const Route r = Next(seed, x.from, x.to, 1);
        EXPECT_NE(r.to, x.from);
        EXPECT_GE(r.line, 1);
        // The exits have one lane each although the crossroad has two, so the lane has to fit the
        // point ahead.
        EXPECT_LE(r.line, r.to->LineCount);
        reached.insert(r.to.get());
    }
    // The left, right and straight exits all turn up, so the draw is not stuck on one link.
    EXPECT_EQ(reached.size(), 3u);
    const Segment fold = FoldBack();
    // Both links of the fold-back lead to A. With nothing else to choose, turning back is allowed
    // here.
    EXPECT_EQ(Next(3, fold.from, fold.to, 1).to, fold.from);
}

TEST_F(RoadLanesTest, PointWithoutLinksTurnsBack) {
    // Reached only through a one-way link: there is nowhere else to go.
    auto a = Point({0, 0, 0}, 2), lonely = Point({0, 0, 40}, 2);
    // The link is stored on a alone, so lonely's own list is empty and the way back has to come
    // from the point just left.
    Link(a, lonely, 1.f, /*oneWay=*/true);
    const Route r = Next(5, a, lonely, 2);
    EXPECT_EQ(r.from, lonely);
    EXPECT_EQ(r.to, a);
    EXPECT_GE(r.line, 1);
    EXPECT_LE(r.line, 2);
}

TEST_F(RoadLanesTest, BestDestinationPoint) {
    auto a = Point({0, 0, 0}), lonely = Point({0, 0, 50});
    const Segment x = Crossroad();
    Link(a, x.from);
    // a has a single link, so the draw can give only that point and needs no seed.
    EXPECT_EQ(TrafficManager::BestDestinationPoint(*a), x.from);
    // Without links the answer is null, which callers have to expect.
    EXPECT_EQ(TrafficManager::BestDestinationPoint(*lonely), nullptr);
    std::set<RoadPoint*> drawn;
    for (int32_t seed = 0; seed < 100; ++seed) {
        engine::Random::InitState(seed);
        drawn.insert(TrafficManager::BestDestinationPoint(*x.to).get());
    }
    // No previous point is passed in, so unlike GetNextRoute this draw has nothing to exclude and
    // may pick any of the four links.
    EXPECT_EQ(drawn.size(), 4u);  // the way back included
}

TEST_F(RoadLanesTest, MapWithoutASectorGridKeepsTheManagerAsleep) {
    const Segment s = Straight();
    // The scene map itself is valid, but without a grid its points cannot be sorted into sectors.
    // The manager then logs one error, stays asleep and keeps no points.
    manager->useRoadPoints = true;
    manager->roadPointList = s.keep;
    Step();
    EXPECT_FALSE(manager->Awaked());
    EXPECT_TRUE(manager->listRoadPoints.empty());
    EXPECT_EQ(engine::Log::CountContaining("SectorManager is not initialized", engine::LogLevel::Error), 1);
}
