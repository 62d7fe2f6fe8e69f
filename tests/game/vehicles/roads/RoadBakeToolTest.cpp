// The road baker run as the tool it is: the shared test grid baked into both
// maps and read back by TrafficManager gives the lanes of the grid itself.
#include <filesystem>
#include <unordered_map>

#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tests/game/vehicles/traffic/TrafficMapFixture.h"
#include "tests/support/ChildProcess.h"

#ifdef ROADBAKE_EXE

using engine::Vec3;
using Game::Traffic::RoadPoint;
using Game::Traffic::RoadPointArray;

namespace {

// Runs the road baker as a separate process and judges it by its exit code, its error text and the
// files it leaves. The set-up writes the two test grids as node files into the test's folder, Bake
// runs the program on them, and its maps go to the data folder from which the traffic manager then
// loads them. ExpectSameLanes compares the loaded points with points built directly from the same
// grid. The other tests check that equal input gives equal bytes and that a refused run leaves
// existing files alone.
class RoadBakeToolTest : public test::TrafficMapTest {
protected:
    // The base set-up comes first, and the node files are then written into its folder.
    void SetUp() override {
        TrafficMapTest::SetUp();
        test::WriteFileBytes(folder() / "roads.json", Game::Traffic::WriteNodeFile(test::MakeNodes(roads)));
        test::WriteFileBytes(folder() / "walks.json", Game::Traffic::WriteNodeFile(test::MakeNodes(walks)));
    }
    std::string In(const char* name) const { return (folder() / name).string(); }
    // The maps go under data/Maps, where StartWithMaps finds them by the name Maps/Roads without
    // the extension.
    std::string Out(const char* name) const { return (folder() / "data" / "Maps" / name).string(); }
    // The arguments are taken by value, so putting the program in front does not change the
    // caller's list. Every run uses the same two output files, so Errors() has to be read before
    // the next Bake.
    test::ChildResult Bake(std::vector<std::string> args) {
        args.insert(args.begin(), ROADBAKE_EXE);
        return test::RunProgram(args, In("out.txt"), In("err.txt"), std::chrono::seconds(60));
    }
    std::string Errors() const { return test::ReadFileBytes(folder() / "err.txt"); }

    // Every lane (or sidewalk line) of every link of `expected`, compared with
    // the same segment of `loaded`, whose points are matched by position.
    void ExpectSameLanes(const RoadPointArray& expected, const RoadPointArray& loaded, bool sidewalk) {
        // A failed ASSERT leaves only this helper and not the calling test, so the second
        // comparison still runs after a failed first one.
        ASSERT_EQ(loaded.size(), expected.size());
        // Maps each expected point to the loaded one at the same place. This needs distinct
        // positions within a grid, as a second point at the same place would replace the first
        // match.
        std::unordered_map<const RoadPoint*, const RoadPoint*> match;
        for (const auto& e : expected) {
            for (const auto& l : loaded) {
                if (l->Point == e->Point) match[e.get()] = l.get();
            }
            // Stops here when a point has no partner, so the at() lookups below cannot throw.
            ASSERT_TRUE(match.contains(e.get())) << e->Point.ToString();
        }
        int segments = 0;
        for (const auto& e : expected) {
            const RoadPoint& from = *match.at(e.get());
            EXPECT_EQ(from.LineCount, e->LineCount);
            EXPECT_EQ(from.SpeedLimit, e->SpeedLimit);
            ASSERT_EQ(from.RoadLinks.size(), e->RoadLinks.size());
            for (const auto& link : e->RoadLinks) {
                // The far end is found through the expected link and the match table, so the order
                // of the links in the loaded map does not matter.
                const RoadPoint& to = *match.at(RoadPoint::Target(link));
                // Lanes are numbered from 1 up to and including LineCount.
                for (int32_t line = 1; line <= e->LineCount; ++line) {
                    Vec3 es, ee, ls, le;
                    if (sidewalk) {
                        manager->CalcTargetSidewalkPoint(*e, *RoadPoint::Target(link), line, es, ee);
                        manager->CalcTargetSidewalkPoint(from, to, line, ls, le);
                    } else {
                        manager->CalcTargetPoint(*e, *RoadPoint::Target(link), line, es, ee);
                        manager->CalcTargetPoint(from, to, line, ls, le);
                    }
                    // The ends are compared exactly, without a tolerance written here: baking and
                    // reading back must not shift a lane.
                    EXPECT_EQ(ls, es) << e->Point.ToString() << " lane " << line;
                    EXPECT_EQ(le, ee) << e->Point.ToString() << " lane " << line;
                    ++segments;
                }
            }
        }
        // Keeps the comparison from passing when the loops had nothing to compare.
        EXPECT_GE(segments, 18);  // 9 edges, both ways, at least one lane each
    }

    const test::RoadTestGrid roads = test::RoadTestGrid::Roads();
    const test::RoadTestGrid walks = test::RoadTestGrid::Sidewalks();
};

}  // namespace

TEST_F(RoadBakeToolTest, BakedGridReadsBackWithEveryLane) {
    const test::ChildResult r = Bake({"--roads", In("roads.json"), "--out-roads", Out("Roads.json"), "--sidewalks",
                                      In("walks.json"), "--out-sidewalks", Out("Sidewalks.json")});
    // Without a finished bake there are no maps to load, so the test stops here and shows the
    // tool's own message.
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << Errors();
    StartWithMaps("Maps/Roads", "Maps/Sidewalks");
    ASSERT_TRUE(manager->Awaked());
    // The baker cures the one-way link: compare with the grid taken both ways.
    ExpectSameLanes(test::MakeRoadPoints(roads, true), manager->listRoadPoints, false);
    ExpectSameLanes(test::MakeRoadPoints(walks, true), manager->listPointsSidewalk, true);
}

// The two runs are separate processes, so an order that depended on memory addresses would be
// likely to show as a difference in the bytes.
TEST_F(RoadBakeToolTest, SameInputSameBytes) {
    ASSERT_EQ(Bake({"--roads", In("roads.json"), "--out-roads", Out("first.json")}).exitCode, 0) << Errors();
    ASSERT_EQ(Bake({"--roads", In("roads.json"), "--out-roads", Out("second.json")}).exitCode, 0) << Errors();
    const std::string first = test::ReadFileBytes(Out("first.json"));
    // Two empty texts would also be equal, so the first is checked for content.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, test::ReadFileBytes(Out("second.json")));
}

TEST_F(RoadBakeToolTest, RefusedRunsWriteNothing) {
    // A well-formed file that declares another type, so the refusal must come from the type and
    // not from broken text.
    test::WriteFileBytes(folder() / "links.json", R"({"$content":[],"$type":"Game.Traffic.RoadLink[]"})");
    // B is written only inside A's link: it is no node of the file.
    test::WriteFileBytes(folder() / "inline.json",
                         R"({"$content":[{"Name":"A","NodeLinks":[{"Link":{"Name":"B","Position":{"x":0,"y":0,"z":9}},)"
                         R"("SpacerLineWidth":1}]}],"$type":"Game.Traffic.Node[]"})");
    test::WriteFileBytes(folder() / "lonely.json", R"({"$content":[{"Name":"A"},{"Name":"B"}],"$type":"Game.Traffic.Node[]"})");
    // Known content under the name most cases use for output. It must still be there after all of
    // them have run.
    test::WriteFileBytes(Out("Roads.json"), "kept");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* error;
    };
    // Exit code 2 stands for a wrong command line and 1 for input that cannot be read or baked.
    // The error is only a part of the expected message.
    const Case cases[] = {
        {"no arguments", {}, 2, "usage"},
        {"a node file without its map", {"--roads", In("roads.json")}, 2, "need both"},
        {"an unknown option", {"--roads", In("roads.json"), "--out", Out("Roads.json")}, 2, "bad or repeated option"},
        {"a repeated option", {"--roads", In("roads.json"), "--roads", In("walks.json")}, 2, "bad or repeated option"},
        {"a map over its node file", {"--roads", In("roads.json"), "--out-roads", In("roads.json")}, 2, "given twice"},
        {"both maps into one file",
         {"--roads", In("roads.json"), "--out-roads", Out("Roads.json"), "--sidewalks", In("walks.json"),
          "--out-sidewalks", Out("Roads.json")},
         2, "given twice"},
        {"a missing node file", {"--roads", In("none.json"), "--out-roads", Out("Roads.json")}, 1, "cannot read"},
        {"a file of something else",
         {"--roads", In("roads.json"), "--out-roads", Out("Walks.json"), "--sidewalks", In("links.json"),
          "--out-sidewalks", Out("Roads.json")},
         1, "not Game.Traffic.Node[]"},
        {"a node only inside a link", {"--roads", In("inline.json"), "--out-roads", Out("Roads.json")}, 1,
         "element 0 links a node that is not an element"},
        {"nodes without links", {"--roads", In("lonely.json"), "--out-roads", Out("Roads.json")}, 1,
         "the map would be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult r = Bake(c.args);
        // Whether the program ended by itself is checked apart from its code, so that a run that
        // hangs is not mistaken for a refusal.
        EXPECT_TRUE(r.exited) << r.Describe();
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
    }
    EXPECT_EQ(test::ReadFileBytes(Out("Roads.json")), "kept");
    // Walks.json was the road output of the case whose sidewalk file has the wrong type. Its road
    // nodes were good, yet no map may appear.
    EXPECT_FALSE(std::filesystem::exists(Out("Walks.json")));  // nothing is written before every graph is baked
}

#endif  // ROADBAKE_EXE
