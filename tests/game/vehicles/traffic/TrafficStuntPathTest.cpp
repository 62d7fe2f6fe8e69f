// Jump ramps and other stunt paths on the vehicle map: the points the traffic
// manager closes when it loads the map, and the route, first-target and spawn
// choices that keep traffic off them.
#include <gtest/gtest.h>

#include <set>

#include "engine/math/Random.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tests/game/vehicles/traffic/TrafficMapFixture.h"

namespace {

using engine::Vec3;
using Game::Traffic::RoadPoint;
using Game::Traffic::RoadPointArray;
using Game::Traffic::TrafficManager;
using test::Link;
using test::Point;
using PointRef = std::shared_ptr<RoadPoint>;

// A ring of flat streets A(0,0) - T(40,0) - B(80,0) - D(80,60) - U(40,60) - E(0,60)
// with a flat dead end B - X(120,0), and a jump ramp's chain between the T
// junctions T and U laid out as the city lays them: a flat start s0, the climb
// to s1 (35 %), the top s2 (4 %), the jump down to the landing l (32 %).
struct RampMap {
    PointRef a, t, b, d, u, e, x;
    PointRef s0, s1, s2, l;
    RoadPointArray all;

    RampMap() {
        a = Point({0, 0, 0}, 2), t = Point({40, 0, 0}, 2), b = Point({80, 0, 0}, 2), d = Point({80, 0, 60}, 2);
        u = Point({40, 0, 60}, 2), e = Point({0, 0, 60}, 2), x = Point({120, 0, 0}, 2);
        s0 = Point({40, 0, 3}), s1 = Point({40, 5.6f, 19}), s2 = Point({40, 6.1f, 32}), l = Point({40, 0, 51});
        for (const auto& [p, q] : {std::pair{a, t}, {t, b}, {b, d}, {d, u}, {u, e}, {e, a}, {b, x}}) Link(p, q);
        for (const auto& [p, q] : {std::pair{t, s0}, {s0, s1}, {s1, s2}, {s2, l}, {l, u}}) Link(p, q, 0.f);
        all = {a, t, b, d, u, e, x, s0, s1, s2, l};
    }
    std::set<RoadPoint*> Closed() const {
        std::set<RoadPoint*> closed;
        for (const auto& p : all)
            if (p->ClosedToTraffic) closed.insert(p.get());
        return closed;
    }
};

class TrafficStuntPathTest : public test::TrafficMapTest {};

TEST_F(TrafficStuntPathTest, TheRampsChainClosesUpToTheStreetsAndNothingElse) {
    RampMap m;
    m.a->ClosedToTraffic = true;  // a flag left from an earlier marking goes
    EXPECT_EQ(TrafficManager::MarkClosedToTraffic(m.all), 4);
    EXPECT_EQ(m.Closed(), (std::set<RoadPoint*>{m.s0.get(), m.s1.get(), m.s2.get(), m.l.get()}));

    // A ring of streets over a hill: its climb and its drop (both 40 m long)
    // close every corner once steeper than the limit.
    struct Case {
        const char* name;
        float rise;  // m over 40 m
        int closed;
    } cases[] = {{"a 10 % hill", 4.f, 0}, {"a 20 % hill", 8.f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p0 = Point({0, 0, 0}), p1 = Point({40, c.rise, 0}), p2 = Point({40, c.rise, 40}), p3 = Point({0, 0, 40});
        Link(p0, p1), Link(p1, p2), Link(p2, p3), Link(p3, p0);
        EXPECT_EQ(TrafficManager::MarkClosedToTraffic({p0, p1, p2, p3}), c.closed);
    }
}

TEST_F(TrafficStuntPathTest, RoutesAndFirstTargetsKeepOffTheRampUnlessNothingElseIsOpen) {
    RampMap m;
    TrafficManager::MarkClosedToTraffic(m.all);
    struct Case {
        const char* name;
        PointRef from, at, only;
    } cases[] = {
        {"past the ramp's start", m.a, m.t, m.b},
        {"past the landing", m.d, m.u, m.e},
        {"off the chain to the street", m.s1, m.s0, m.t},
        {"on along the chain, the only way", m.s0, m.s1, m.s2},
        {"a dead end turns back", m.b, m.x, m.b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t seed = 0; seed < 40; ++seed) {
            engine::Random::InitState(seed);
            PointRef from = c.from, to = c.at;
            int32_t line = 1;
            TrafficManager::GetNextRoute(from, to, line);
            EXPECT_EQ(from, c.at);
            ASSERT_EQ(to, c.only) << "seed " << seed;
        }
    }
    std::set<RoadPoint*> firstFromT;
    for (int32_t seed = 0; seed < 40; ++seed) {
        engine::Random::InitState(seed);
        firstFromT.insert(TrafficManager::BestDestinationPoint(*m.t).get());
        EXPECT_EQ(TrafficManager::BestDestinationPoint(*m.s1), nullptr);  // nothing spawns on the ramp
    }
    EXPECT_EQ(firstFromT, (std::set<RoadPoint*>{m.a.get(), m.b.get()}));
}

TEST_F(TrafficStuntPathTest, LoadingMarksTheVehicleMapOnly) {
    RampMap roads, walks;
    manager->useRoadPoints = true;
    manager->roadPointList = roads.all;
    manager->usePedestrainPoints = true;
    manager->pedestrainsPointList = walks.all;
    Step();
    ASSERT_TRUE(manager->Awaked());
    EXPECT_EQ(roads.Closed().size(), 4u);
    EXPECT_TRUE(walks.Closed().empty());
}

}  // namespace
