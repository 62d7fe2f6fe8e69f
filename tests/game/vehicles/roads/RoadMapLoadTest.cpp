// TrafficManager's set-up of the two maps: sources, sector buckets, refusals
// that keep it asleep, and the closest-point searches.
#include "engine/core/Log.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tests/game/vehicles/traffic/TrafficMapFixture.h"
#include "tools/roadbake/RoadMapPreprocessor.h"

using engine::Vec3;
using Game::Traffic::RoadPointArray;
using Game::Traffic::WriteRoadPointMap;

namespace {

// Tests on text maps go through LoadTexts, which writes both assets and starts the manager. The
// others set the manager's source fields themselves and then call LoadMaps, AssignValues or Step,
// so the fields have to be in place before that call.
class RoadMapLoadTest : public test::TrafficMapTest {
protected:
    // Both maps from text assets, then the set-up.
    void LoadTexts(const std::string& vehicles, const std::string& sidewalks) {
        // Both assets are written before the start, since the set-up looks them up by name; the
        // names passed to StartWithMaps carry no .json.
        WriteAsset("Maps/Roads.json", vehicles);
        WriteAsset("Maps/Sidewalks.json", sidewalks);
        StartWithMaps("Maps/Roads", "Maps/Sidewalks");
    }
    // Compared with the length of the flat list, this sum shows a point that was dropped or put
    // into two buckets.
    static size_t BucketTotal(const Game::Traffic::SectorToRoadPoints& sectors) {
        size_t n = 0;
        for (const auto& [sector, points] : sectors) n += points.size();
        return n;
    }
};

}  // namespace

TEST_F(RoadMapLoadTest, TextMapsFillTheStoresBySector) {
    const RoadPointArray roads = test::MakeRoadPoints(test::RoadTestGrid::Roads(), false);
    RoadPointArray walks = test::MakeRoadPoints(test::RoadTestGrid::Sidewalks(), false);
    walks.push_back(test::Point({900, 0, 0}));  // outside the grid
    LoadTexts(WriteRoadPointMap(roads), WriteRoadPointMap(walks));
    ASSERT_TRUE(manager->Awaked());

    // Fatal checks, because the loop at the end indexes listRoadPoints by the size of roads.
    ASSERT_EQ(manager->listRoadPoints.size(), roads.size());
    ASSERT_EQ(manager->listPointsSidewalk.size(), walks.size());
    EXPECT_EQ(BucketTotal(manager->sectorToRoadPoints), roads.size());
    EXPECT_EQ(BucketTotal(manager->sectorToSidewalkPoints), walks.size());
    EXPECT_GT(manager->sectorToRoadPoints.size(), 1u);  // the grid straddles sector edges
    for (const auto& [sector, points] : manager->sectorToRoadPoints) {
        // The bucket key has to be what the grid itself answers for the point, as position lookups
        // go through the same GetSector.
        for (const auto& p : points) EXPECT_EQ(grid->GetSector(p->Point), sector);
    }
    // A point outside the grid is kept under the key -1 rather than thrown away. The presence
    // check is fatal because at() would throw on a missing key.
    ASSERT_TRUE(manager->sectorToSidewalkPoints.contains(-1));
    EXPECT_EQ(manager->sectorToSidewalkPoints.at(-1).front()->Point, (Vec3{900, 0, 0}));
    // The list keeps the order of the text, which the tie rule of the closest-point search depends
    // on.
    for (size_t i = 0; i < roads.size(); ++i) EXPECT_EQ(manager->listRoadPoints[i]->Point, roads[i]->Point);
}

TEST_F(RoadMapLoadTest, Sources) {
    struct Case {
        const char* name;
        bool allowTraffic, useScene;
        size_t vehiclePoints;
    };
    const RoadPointArray scene = test::MakeRoadPoints(test::RoadTestGrid::Roads(), false);
    WriteAsset("Maps/Roads.json",
               WriteRoadPointMap({test::Point({0, 0, 0}), test::Point({0, 0, 10}), test::Point({0, 0, 20})}));
    for (const Case& c : {Case{"the text when allowed", true, false, 3}, Case{"nothing when not allowed", false, false, 0},
                          Case{"the scene array first", true, true, scene.size()},
                          Case{"the scene array even when not allowed", false, true, scene.size()}}) {
        SCOPED_TRACE(c.name);
        manager->AllowTraffic = c.allowTraffic;
        manager->useRoadPoints = c.useScene;
        manager->roadPointList = scene;
        manager->SerializedMapForVehicle = "Maps/Roads";
        // One manager loads four times, so each load has to replace what the last one left: the
        // second case expects 0 points after the first filled in 3.
        ASSERT_TRUE(manager->LoadMaps());
        EXPECT_EQ(manager->listRoadPoints.size(), c.vehiclePoints);
        if (c.useScene) {
            // Compares shared pointers, so a scene array that was copied point by point would fail
            // here.
            EXPECT_EQ(manager->listRoadPoints.front(), scene.front());  // the very points
        }
    }
    manager->useRoadPoints = false;
    manager->SerializedMapForVehicle = "Maps/Missing";
    EXPECT_TRUE(manager->LoadMaps());
    EXPECT_TRUE(manager->listRoadPoints.empty());
}

TEST_F(RoadMapLoadTest, RefusedMapKeepsTheManagerAsleep) {
    const std::string good = WriteRoadPointMap(test::MakeRoadPoints(test::RoadTestGrid::Roads(), false));
    // Well-formed text of the wrong type: it parses, but holds a plain integer instead of a point
    // array. The vehicle map beside it is good, so the pedestrian map alone causes the refusal.
    LoadTexts(good, R"({"$content":7,"$type":"System.Int32"})");
    EXPECT_FALSE(manager->Awaked());
    EXPECT_TRUE(manager->listRoadPoints.empty());  // nothing half-loaded
    EXPECT_EQ(engine::Log::CountContaining("the pedestrian map cannot be used", engine::LogLevel::Error), 1);
}

TEST_F(RoadMapLoadTest, BrokenSceneArrayKeepsTheManagerAsleep) {
    manager->useRoadPoints = true;
    manager->roadPointList = test::MakeRoadPoints(test::RoadTestGrid::Roads(), false);
    // Lane counts run from 0 to 16. The points are shared, so this edit reaches the record the
    // manager will check, and index 2 is the number expected in the message.
    manager->roadPointList[2]->LineCount = 40;
    Step();
    EXPECT_FALSE(manager->Awaked());
    // A scene array gets the same kind of check as a text and is reported by point index in the
    // same way.
    EXPECT_EQ(engine::Log::CountContaining("point 2 has LineCount 40", engine::LogLevel::Error), 1);
}

TEST_F(RoadMapLoadTest, ClosestPointSearches) {
    RoadPointArray roads{test::Point({0, 0, 0}), test::Point({10, 0, 0}), test::Point({-10, 0, 0})};
    // A sector edge lies between x = 90 and x = 125, and the query at x = 101 falls on the side of
    // 125. The nearest point overall (11 m away) and the nearest in the sector (24 m away) are
    // therefore different ones.
    RoadPointArray walks{test::Point({90, 0, 50}), test::Point({125, 0, 50}), test::Point({150, 0, 50})};
    LoadTexts(WriteRoadPointMap(roads), WriteRoadPointMap(walks));
    ASSERT_TRUE(manager->Awaked());
    const auto& r = manager->listRoadPoints;
    const auto& w = manager->listPointsSidewalk;
    // About 3.6 m to the point at x = 10 against 8.5 m to the origin.
    EXPECT_EQ(manager->FindClosestRoadPointFullSearch({8, 0, 3}), r[1]);
    EXPECT_EQ(manager->FindClosestRoadPointFullSearch({5, 0, 0}), r[0]);  // a tie: the first wins
    EXPECT_EQ(manager->FindClosestPedestrianPointFullSearch({101, 0, 50}), w[0]);
    // Only the sidewalk points of the position's own sector count.
    EXPECT_EQ(manager->FindClosestPedestrianPoint({101, 0, 50}), w[1]);
    // A sector without sidewalk points gives null; there is no fallback to the full search.
    EXPECT_EQ(manager->FindClosestPedestrianPoint({-300, 0, -300}), nullptr);
}

TEST_F(RoadMapLoadTest, EmptyPedestrianMapFindsNothing) {
    // No map is named here. An absent map leaves the lists empty and the manager awake, unlike a
    // refused one, so the searches have to cope with empty lists and buckets.
    Step();
    ASSERT_TRUE(manager->Awaked());
    EXPECT_EQ(manager->FindClosestPedestrianPointFullSearch({0, 0, 0}), nullptr);
    EXPECT_EQ(manager->FindClosestPedestrianPoint({0, 0, 0}), nullptr);
    EXPECT_EQ(manager->FindClosestRoadPointFullSearch({0, 0, 0}), nullptr);
}

TEST_F(RoadMapLoadTest, AssignValuesMovesThePointsOntoTheSceneNodes) {
    WriteAsset("Maps/Roads.json",
               WriteRoadPointMap({test::Point({0, 0, 0}), test::Point({0, 0, 10}), test::Point({0, 0, 20})}));
    manager->SerializedMapForVehicle = "Maps/Roads";
    // Positions are matched to points by index: two positions for three points move the first two
    // and leave the third where the text put it.
    const RoadPointArray points = Game::Traffic::AssignValues(*manager, {{5, 0, 5}, {-250, 0, 5}});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->Point, (Vec3{5, 0, 5}));
    EXPECT_EQ(points[1]->Point, (Vec3{-250, 0, 5}));
    EXPECT_EQ(points[2]->Point, (Vec3{0, 0, 20}));  // no scene node for it
    EXPECT_EQ(manager->listRoadPoints, points);
    // Point 1 came from (0, 0, 10), so finding it in the sector of its new place shows that the
    // buckets were filled from the moved positions.
    EXPECT_EQ(manager->sectorToRoadPoints.at(grid->GetSector({-250, 0, 5})).front(), points[1]);
    // The resulting map text is also written to the log, exactly once.
    EXPECT_EQ(engine::Log::CountContaining(R"({"$content":[)", engine::LogLevel::Info), 1);
}
