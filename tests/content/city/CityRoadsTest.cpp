// The generated city's road graphs: the checked-in maps are what the tools
// make of the city today, and the graphs have the shape the city needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/city/CityLayout.h"
#include "content/city/CityRoads.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/TempFolder.h"
#include "tools/citynodes/CityNodes.h"
#include "tools/roadbake/RoadBake.h"

namespace city = content::city;

namespace {

// How many separate pieces the graph falls into.
size_t Pieces(const city::RoadGraph& g) {
    std::vector<size_t> parent(g.nodes.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto find = [&](size_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const auto& l : g.links) parent[find(l.a)] = find(l.b);
    size_t pieces = 0;
    for (size_t i = 0; i < parent.size(); ++i) pieces += find(i) == i;
    return pieces;
}

}  // namespace

TEST(CityRoadsTest, CheckedInMapsEqualTheBakersOutputOnTheGeneratedCity) {
    test::TempFolder folder;
    const std::string roads = (folder / "roads.nodes.json").string(), walks = (folder / "walks.nodes.json").string();
    const std::string roadMap = (folder / "CityRoads.json").string();
    const std::string walkMap = (folder / "CitySidewalks.json").string();
    ASSERT_EQ(city::RunCityNodes({"--roads", roads, "--sidewalks", walks}), 0);
    ASSERT_EQ(Game::Traffic::RunRoadBake({"--roads", roads, "--out-roads", roadMap, "--sidewalks", walks,
                                          "--out-sidewalks", walkMap}),
              0);
    const auto data = engine::TextAssets::Folder();
    // A difference means the city changed: run scripts/bake-city and check the maps in.
    EXPECT_TRUE(test::ReadFileBytes(data / (std::string(city::kVehicleMapAsset) + ".json")) ==
                test::ReadFileBytes(roadMap));
    EXPECT_TRUE(test::ReadFileBytes(data / (std::string(city::kSidewalkMapAsset) + ".json")) ==
                test::ReadFileBytes(walkMap));
}

TEST(CityRoadsTest, GraphsJoinEveryCrossingAndEveryPavementInOnePiece) {
    const city::CityLayout layout = city::GenerateCity();
    const city::RoadGraph roads = city::CityVehicleGraph(layout);
    auto degree = [](const city::RoadGraph& g) {
        std::vector<int> d(g.nodes.size(), 0);
        for (const auto& l : g.links) ++d[l.a], ++d[l.b];
        return d;
    };
    // Every crossing of two grid streets is a node carrying the grid's two
    // lanes, with three or four links unless a jump ramp beside it cut its
    // streets back.
    auto besideRamp = [&](engine::Vec3 p) {
        for (const city::Ramp& r : layout.ramps) {
            const engine::Vec2 d{p.x - r.start.x, p.z - r.start.y};
            const float along = std::clamp(engine::Vec2::Dot(d, r.direction), 0.f, r.profile.back().x);
            if ((r.start + r.direction * along - engine::Vec2{p.x, p.z}).magnitude() < 15.f) return true;
        }
        return false;
    };
    const std::vector<int> d = degree(roads);
    size_t crossings = 0;
    for (size_t i = 0; i < roads.nodes.size(); ++i) {
        const auto& n = roads.nodes[i];
        bool onX = false, onZ = false;
        for (float x : layout.streetsX) onX |= n.position.x == x;
        for (float z : layout.streetsZ) onZ |= n.position.z == z;
        if (!onX || !onZ) continue;
        ++crossings;
        EXPECT_GE(d[i], besideRamp(n.position) ? 1 : 3) << n.name << " at " << n.position.x << ", " << n.position.z;
        EXPECT_EQ(n.lineCount, 2) << n.name;
    }
    EXPECT_EQ(crossings, layout.streetsX.size() * layout.streetsZ.size());
    for (int k : d) EXPECT_GE(k, 1);
    EXPECT_EQ(Pieces(roads), 1u);

    // Every sidewalk node sits on a pavement, 2 m in from a street where it can.
    const city::RoadGraph walks = city::CitySidewalkGraph(layout);
    ASSERT_GT(walks.nodes.size(), layout.pavements.size());
    for (const auto& n : walks.nodes) {
        bool on = false;
        for (const city::Area& p : layout.pavements) on |= p.Contains(n.position.x, n.position.z);
        EXPECT_TRUE(on) << n.name;
        EXPECT_FLOAT_EQ(n.position.y, city::kGroundY + city::kPavementHeight);
    }
    // The zebra links join the pavements' rings into one walk.
    EXPECT_EQ(Pieces(walks), 1u);
}
